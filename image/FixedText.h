#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstring>

// A blank-padded fixed-length text field as records and data files hold it: one byte per
// character. The bytes are kept as they are so that a file round trip never alters them;
// text() maps byte n to character n (Latin-1), which is lossless both ways.
template <int N> struct FixedText {
    std::array<char, N> bytes{};

    FixedText() { bytes.fill(' '); }
    explicit FixedText(const QString &text) { setText(text); }

    static constexpr int size() { return N; }

    // Left-aligned, blank-padded; longer texts are cut to the field length.
    void setText(const QString &text) {
        bytes.fill(' ');
        const QByteArray b = text.toLatin1();
        std::memcpy(bytes.data(), b.constData(), std::min<std::size_t>(N, b.size()));
    }
    void setRaw(const char *data) { std::memcpy(bytes.data(), data, N); }
    // The whole field, trailing blanks and NULs included.
    QString raw() const { return QString::fromLatin1(bytes.data(), N); }
    QByteArray rawBytes() const { return QByteArray(bytes.data(), N); }

    bool operator==(const FixedText &) const = default;
};
