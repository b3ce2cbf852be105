#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The frames of the programming protocol. Every reply arrives behind the cable's echo of
// the request just sent; the recognisers take the whole received buffer and the echo
// length, and all positions below are counted after the echo.
namespace Frame {
constexpr int BlockLength = 16;
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t Resend = 0x0A;
constexpr std::uint8_t IdentByte = 0x02;

QByteArray Handshake();        // "PROGRAM"
QByteArray FactoryHandshake(); // "WORKSET"
QByteArray IdentRequest();     // 0x02
QByteArray ReadRequest(int address, int length = BlockLength);
// 'W', address high, address low, length, data, checksum, 0x06
QByteArray DataFrame(int address, const QByteArray &data);
QByteArray End(); // "END"

// Low 8 bits of the sum of address high, address low, length and the data bytes.
std::uint8_t Checksum(int address, const QByteArray &data);

bool IsAck(const QByteArray &rx, int echoLength);
bool IsResendRequest(const QByteArray &rx, int echoLength);
bool IsHandshakeAck(const QByteArray &rx, int echoLength);

struct Identity {
    QString model; // up to the first 0x00 or 0xFF
    int band = 0;
    QString version; // 0x00 and 0xFF skipped
    bool operator==(const Identity &) const = default;
};
std::optional<Identity> ParseIdentReply(const QByteArray &rx, int echoLength);
// The identification reply a radio sends (without echo): 16 bytes.
QByteArray IdentReply(const QByteArray &model7, std::uint8_t band, const QByteArray &version4);

// A data frame for 0x3D40 (the length byte is not compared against 16).
bool IsPasswordBlockReply(const QByteArray &rx, int echoLength);
// A data frame for exactly this address and the block length, with a correct checksum.
bool IsDataFrame(const QByteArray &rx, int echoLength, int address);
// The data bytes of a recognised data frame.
QByteArray DataOf(const QByteArray &rx, int echoLength);
// The programming password of a password block's data: its field up to 0x00 or 0xFF,
// trailing blanks removed.
QString PasswordOf(const QByteArray &blockData);
} // namespace Frame
