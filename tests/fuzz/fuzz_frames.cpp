// The reply recognisers on arbitrary received buffers behind every echo length the
// engines use, plus the frame builders: a built frame behind its echo is recognised, and
// any single changed byte of it is refused.
#include "FuzzInput.h"

#include "Frame.h"

namespace {
constexpr int echoLengths[] = {0, 1, 3, 4, 7, 22};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzInput in(data, size);
    // The first five bytes set the parameters: one for the echo length, two for the address (span
    // 65536 is over 256, so range reads two bytes), then the change index and the XOR mask; the
    // rest is the received buffer.
    const int echo = echoLengths[in.byte() % std::size(echoLengths)];
    const int address = in.range(0, 0xFFFF);
    const int changeAt = in.byte();
    const std::uint8_t changeBy = in.byte();
    const QByteArray rx = in.rest();

    const bool ack = Frame::IsAck(rx, echo);
    const bool resend = Frame::IsResendRequest(rx, echo);
    const bool handshake = Frame::IsHandshakeAck(rx, echo);
    // At any one echo length, at most one of these three recognisers may accept the same buffer.
    FUZZ_REQUIRE(!(ack && resend));
    FUZZ_REQUIRE(!(handshake && (ack || resend)));

    if (const auto id = Frame::ParseIdentReply(rx, echo)) {
        FUZZ_REQUIRE(rx.size() == echo + 16);
        FUZZ_REQUIRE(id->model.size() <= 7 && id->version.size() <= 4);
        FUZZ_REQUIRE(id->band >= 0 && id->band <= 255);
    }

    const bool password = Frame::IsPasswordBlockReply(rx, echo);
    const bool dataFrame = Frame::IsDataFrame(rx, echo, address);
    const QByteArray payload = Frame::DataOf(rx, echo);
    FUZZ_REQUIRE(payload.size() <= 255);
    (void)Frame::PasswordOf(payload);
    FUZZ_REQUIRE(Frame::PasswordOf(payload).size() <= 4);
    if (password)
        FUZZ_REQUIRE(rx.size() >= echo + 22);
    if (dataFrame) {
        FUZZ_REQUIRE(payload.size() == Frame::BlockLength);
        FUZZ_REQUIRE(rx.size() == echo + 22);
        // A recognised data frame must equal what the builder makes from its address and payload,
        // so parser and builder are checked against each other.
        FUZZ_REQUIRE(Frame::DataFrame(address, payload) == rx.mid(echo));
        FUZZ_REQUIRE(password == (address == 0x3D40));
    }

    // Builders: the frame for this address carrying the first 16 bytes received.
    QByteArray block = rx.left(Frame::BlockLength);
    block.append(QByteArray(Frame::BlockLength - block.size(), '\0'));
    // A buffer shorter than the echo is padded with 'E': with two received bytes and echo 4, the
    // echo is those two bytes plus "EE".
    const QByteArray echoBytes = rx.left(echo).leftJustified(echo, 'E');
    const QByteArray frame = Frame::DataFrame(address, block);
    FUZZ_REQUIRE(frame.size() == 22);
    FUZZ_REQUIRE(Frame::IsDataFrame(echoBytes + frame, echo, address));
    FUZZ_REQUIRE(Frame::DataOf(echoBytes + frame, echo) == block);
    FUZZ_REQUIRE(Frame::IsPasswordBlockReply(echoBytes + frame, echo) == (address == 0x3D40));
    // One byte too many or one too few must both be refused, so only exactly 22 bytes after the
    // echo count.
    FUZZ_REQUIRE(!Frame::IsDataFrame(echoBytes + frame + char(Frame::Ack), echo, address));
    FUZZ_REQUIRE(!Frame::IsDataFrame(echoBytes + frame.left(21), echo, address));
    // A zero mask would leave the frame unchanged, so it is skipped; the index wraps modulo 22, so
    // changeAt 200 alters byte 2.
    if (changeBy != 0) {
        QByteArray changed = frame;
        const int k = changeAt % frame.size();
        changed[k] = char(static_cast<std::uint8_t>(changed[k]) ^ changeBy);
        FUZZ_REQUIRE(!Frame::IsDataFrame(echoBytes + changed, echo, address));
    }

    const QByteArray request = Frame::ReadRequest(address);
    FUZZ_REQUIRE(request.size() == 4 && request[0] == 'R');

    // changeAt is also used as the band byte, so every value from 0 to 255 must survive building
    // and parsing.
    const QByteArray ident =
        Frame::IdentReply(rx.left(7), static_cast<std::uint8_t>(changeAt), rx.mid(7, 4));
    const auto parsed = Frame::ParseIdentReply(echoBytes + ident, echo);
    FUZZ_REQUIRE(parsed.has_value());
    FUZZ_REQUIRE(parsed->band == changeAt);
    return 0;
}
