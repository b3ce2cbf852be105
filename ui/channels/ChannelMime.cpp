/*
 * Puts copied channels on a clipboard and reads them back. Make writes the rows twice: as
 * tab-separated text ending in a newline, and under Format as a stream of the source name, a
 * quint32 count and that many serialized records. ForeignRecords reads the same layout in the same
 * order. It gives no records at all when the format is missing, the stream fails, the source is
 * its own, the count is 0 or above MaxRows, or any record has the wrong size or a programmed one
 * lacks finite frequencies.
 */
#include "ChannelMime.h"

#include "DataFile.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <cmath>

namespace {
// At most the whole table; anything longer is not ours.
constexpr int MaxRows = ChannelCount;
} // namespace

QMimeData *ChannelMime::Make(const QList<FreData> &records, const QList<QStringList> &texts,
                             const QString &source) {
    auto *mime = new QMimeData;
    QStringList lines;
    for (const QStringList &row : texts)
        lines << row.join(QLatin1Char('\t'));
    mime->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count goes before the records so that a reader can check it against MaxRows before
    // reading any record.
    out << source << static_cast<quint32>(records.size());
    for (const FreData &r : records)
        out << DataFile::SerializeRecord(r);
    mime->setData(QString::fromLatin1(Format), bytes);
    return mime;
}

std::optional<QList<FreData>> ChannelMime::ForeignRecords(const QMimeData *data,
                                                          const QString &source) {
    if (!data || !data->hasFormat(QString::fromLatin1(Format)))
        return std::nullopt;
    const QByteArray bytes = data->data(QString::fromLatin1(Format));
    QDataStream in(bytes);
    QString from;
    quint32 count = 0;
    in >> from >> count;
    if (in.status() != QDataStream::Ok || from == source || count == 0 || count > MaxRows)
        return std::nullopt;
    QList<FreData> records;
    for (quint32 k = 0; k < count; ++k) {
        QByteArray record;
        in >> record;
        if (in.status() != QDataStream::Ok || record.size() != DataFile::RecordSize)
            return std::nullopt;
        const FreData r = DataFile::ParseRecord(record);
        // A programmed channel must have frequencies, as a data file must.
        if (r.Used == 1 && (!std::isfinite(r.RxFreq) || !std::isfinite(r.Offset)))
            return std::nullopt;
        records.append(r);
    }
    return records;
}
