#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// GBK, the Chinese code page of the radio's world: language files saved on a Chinese
// Windows, the factory's production files. Qt reads and writes it through ICU, which the
// Windows build lacks; there the system's code page 936 (GBK) does it instead.
namespace Gbk {
// The text, or nothing when the bytes are not GBK.
std::optional<QString> Decode(const QByteArray &bytes);
// The bytes, or nothing when the text has a character GBK lacks.
std::optional<QByteArray> Encode(const QString &text);
} // namespace Gbk
