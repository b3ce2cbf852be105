#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The CTCSS tone table: 51 entries in Hz; positions in it are what the records store.
const QStringList &CtcssTable();
constexpr int DefaultCtcssPosition = 9; // 88.5 Hz
constexpr int DefaultDcsCode = 19;      // D023

// Remove trailing blanks, then cut before the first NUL (a blank right before the NUL stays).
QString TrimText(const QString &text);
QByteArray TrimmedBytes(const QByteArray &bytes);
// The text before its first NUL (all of it when there is none).
QString CutAtNul(const QString &text);

QString ByteHex(std::uint8_t b);
QString FileNameOf(const QString &path);

// "000.00000": at least three integer digits, five decimals, always a point.
QString FormatRxFreq(double mhz);
// "#0.00000" of the transmit frequency for shift 0/1/2; empty text for any other shift.
QString TxFromRx(int shiftDir, double offset, double rxFreq);
// "D" + three octal digits + "N"/"I".
QString DcsText(int code, int inverted);
// CTCSS entry for type 1, DCS notation for type 2, offText otherwise.
QString ToneText(int toneType, int ctcssPosition, int dcsCode, int dcsInverted,
                 const QString &offText);

QString ListEntryAt(const QStringList &list, int position);
QString FindListText(const QStringList &list, const QString &text);
int ListPositionOf(const QStringList &list, const QString &text, int fallback);
void AddListTextOnce(QStringList &list, const QString &text);
int NumberOr(const QString &text, int fallback);

// Compares a and b after scaling by 10^d and rounding: 0 equal, 1 a greater, -1 a smaller.
int CompareScaled(double a, double b, int d);
