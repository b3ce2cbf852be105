/*
 * Text helpers shared by the image and grid code: trimming of fixed-width fields, hex and
 * frequency formatting in the C locale, tone notation, and list lookups that fall back to the
 * first entry instead of failing. Grid cells and records store positions into these lists, so the
 * helpers turn positions into texts and back.
 */
#include "TextHelpers.h"

#include <QLocale>
#include <cmath>

// Built once on the first call and shared afterwards; records store positions into it, so its
// order must not change.
const QStringList &CtcssTable() {
    static const QStringList table = {
        "62.5",  "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",
        "88.5",  "91.5",  "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8",
        "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2", "151.4", "156.7",
        "159.8", "162.2", "165.5", "167.9", "171.3", "173.8", "177.3", "179.9", "183.5",
        "186.2", "189.9", "192.8", "196.6", "199.5", "203.5", "206.5", "210.7", "218.1",
        "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};
    return table;
}

// Trailing blanks go first and only then is the text cut at the NUL, so "AB \0 " becomes "AB \0"
// and then "AB ".
QString TrimText(const QString &text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    QString t = text.left(end);
    const qsizetype nul = t.indexOf(QChar(0));
    return nul >= 0 ? t.left(nul) : t;
}

QString CutAtNul(const QString &text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QByteArray TrimmedBytes(const QByteArray &bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == ' ')
        --end;
    QByteArray t = bytes.left(end);
    const qsizetype nul = t.indexOf('\0');
    return nul >= 0 ? t.left(nul) : t;
}

// Two hexadecimal digits, zero-padded, in upper case: 10 gives "0A".
QString ByteHex(std::uint8_t b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Whichever separator comes last wins, so Windows and Unix paths both work: "C:/a\b.txt" gives
// "b.txt"; with no separator the whole path is returned.
QString FileNameOf(const QString &path) {
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut >= 0 ? path.mid(cut + 1) : path;
}

namespace {
// Frequencies are always written with a point, whatever the user's locale says.
QString fixed5(double v) {
    return QLocale::c().toString(v, 'f', 5);
}
} // namespace

QString FormatRxFreq(double mhz) {
    QString s = fixed5(mhz);
    // The sign is taken off before padding so that the zeros go after it: -1.5 gives "1.50000",
    // two zeros make "001.50000", and the sign returns as "-001.50000".
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point < 3)
        s.prepend(QString(3 - point, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + s : s;
}

// Shift 1 adds the offset and 2 subtracts it: receive 145.0, offset 0.6, shift 2 gives
// "144.40000". Unlike FormatRxFreq, the integer part is not padded.
QString TxFromRx(int shiftDir, double offset, double rxFreq) {
    switch (shiftDir) {
    case 0:
        return fixed5(rxFreq);
    case 1:
        return fixed5(rxFreq + offset);
    case 2:
        return fixed5(rxFreq - offset);
    default:
        return QString();
    }
}

// Only the low 9 bits are used, so codes above 511 wrap; 19 is written in octal as "D023N".
QString DcsText(int code, int inverted) {
    return QStringLiteral("D%1%2")
        .arg(code & 0x1FF, 3, 8, QLatin1Char('0'))
        .arg(inverted ? QLatin1Char('I') : QLatin1Char('N'));
}

// For type 1 an out-of-range CTCSS position shows the table's first entry, because ListEntryAt
// falls back to it.
QString ToneText(int toneType, int ctcssPosition, int dcsCode, int dcsInverted,
                 const QString &offText) {
    if (toneType == 1)
        return ListEntryAt(CtcssTable(), ctcssPosition);
    if (toneType == 2)
        return DcsText(dcsCode, dcsInverted);
    return offText;
}

// An out-of-range position gives the first entry; the result is empty only for an empty list.
QString ListEntryAt(const QStringList &list, int position) {
    if (list.isEmpty())
        return QString();
    if (position < 0 || position >= list.size())
        return list.first();
    return list.at(position);
}

QString FindListText(const QStringList &list, const QString &text) {
    if (list.isEmpty())
        return QString();
    return list.contains(text) ? text : list.first();
}

// An empty text gives fallback, while a text the list lacks gives position 0.
int ListPositionOf(const QStringList &list, const QString &text, int fallback) {
    if (list.isEmpty() || text.isEmpty())
        return fallback;
    const qsizetype i = list.indexOf(text);
    return i >= 0 ? static_cast<int>(i) : 0;
}

void AddListTextOnce(QStringList &list, const QString &text) {
    if (!list.contains(text))
        list.append(text);
}

// Surrounding whitespace is ignored; empty or non-integer text gives fallback.
int NumberOr(const QString &text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Values that differ by less than half a step of 10^-d compare equal: with d = 5, 145.000001 and
// 145.0 both round to 14500000 and give 0.
int CompareScaled(double a, double b, int d) {
    const double scale = std::pow(10.0, d);
    const double x = std::round(a * scale), y = std::round(b * scale);
    return x == y ? 0 : (x > y ? 1 : -1);
}
