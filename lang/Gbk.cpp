/*
 * Converts between GBK bytes and text, through code page 936 on Windows and through Qt's string
 * converters elsewhere. Any byte or character that does not convert makes the whole call return
 * nothing, not a replacement.
 */
#include "Gbk.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace {
#ifdef Q_OS_WIN
constexpr UINT GbkCodePage = 936;
#else
constexpr const char *GbkName = "GBK";
#endif
} // namespace

std::optional<QString> Gbk::Decode(const QByteArray &bytes) {
    // Empty input returns empty text at once, on both platforms, without calling a converter.
    if (bytes.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    // The first call passes no buffer and only asks for the length; MB_ERR_INVALID_CHARS makes bad
    // bytes fail instead of turning into replacement characters.
    const int length = MultiByteToWideChar(GbkCodePage, MB_ERR_INVALID_CHARS, bytes.constData(),
                                           int(bytes.size()), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    if (MultiByteToWideChar(GbkCodePage, MB_ERR_INVALID_CHARS, bytes.constData(), int(bytes.size()),
                            reinterpret_cast<wchar_t *>(text.data()), length) != length)
        return std::nullopt;
    return text;
#else
    QStringDecoder gbk(GbkName);
    // A system whose Qt has no GBK converter gives nothing, the same as undecodable bytes.
    if (!gbk.isValid())
        return std::nullopt;
    QString text = gbk.decode(bytes);
    if (gbk.hasError())
        return std::nullopt;
    return text;
#endif
}

std::optional<QByteArray> Gbk::Encode(const QString &text) {
    if (text.isEmpty())
        return QByteArray();
#ifdef Q_OS_WIN
    // No best fit: a character without a GBK form is a failure, not a look-alike.
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    BOOL substituted = FALSE;
    const int length = WideCharToMultiByte(GbkCodePage, WC_NO_BEST_FIT_CHARS, wide,
                                           int(text.size()), nullptr, 0, nullptr, &substituted);
    // The substituted flag is set when some character had to be replaced by the default one, and
    // that counts as failure.
    if (length <= 0 || substituted)
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    if (WideCharToMultiByte(GbkCodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), bytes.data(),
                            length, nullptr, &substituted) != length ||
        substituted)
        return std::nullopt;
    return bytes;
#else
    QStringEncoder gbk(GbkName);
    if (!gbk.isValid())
        return std::nullopt;
    QByteArray bytes = gbk.encode(text);
    if (gbk.hasError())
        return std::nullopt;
    return bytes;
#endif
}
