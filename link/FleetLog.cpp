/*
 * Turns batch-write results into CSV text, which is either appended to a running log or written as
 * a whole new file. Row builds each line's seven fields and passes every field through field for
 * quoting. rows joins the lines with CRLF, adds the header only when asked, and encodes the text
 * as UTF-8. Append decides on the header from the file's size; Save always writes it.
 */
#include "FleetLog.h"

#include "Language.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {
QString field(const QString &text) {
    static const QString special = QStringLiteral(",\"\r\n");
    // A field is quoted when it starts or ends with a space, or holds a comma, a double quote or a
    // line break. Inner quotes are doubled, so a"b becomes "a""b".
    bool quote = text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QByteArray rows(const QList<FleetResult> &results, const Language &language, bool header) {
    QString text;
    if (header)
        text += FleetLog::HeaderRow() + QStringLiteral("\r\n");
    for (const FleetResult &r : results)
        text += FleetLog::Row(r, language) + QStringLiteral("\r\n");
    return text.toUtf8();
}
} // namespace

QString FleetLog::HeaderRow() {
    return QStringLiteral("time,port,model,band,version,result,reason");
}

QString FleetLog::Row(const FleetResult &r, const Language &language) {
    // Written gives "ok", Stopped gives "stopped", and every other outcome gives "failed". The
    // reason column stays empty for a success.
    const QStringList fields{
        r.time.toString(Qt::ISODate),
        r.port,
        r.model,
        r.bandText,
        r.version,
        r.succeeded()                                ? QStringLiteral("ok")
        : r.outcome == FleetResult::Outcome::Stopped ? QStringLiteral("stopped")
                                                     : QStringLiteral("failed"),
        r.succeeded() ? QString() : language.LoadText(FleetResult::TextKey(r.outcome)),
    };
    QStringList out;
    for (const QString &f : fields)
        out << field(f);
    return out.join(QLatin1Char(','));
}

bool FleetLog::Append(const QString &path, const QList<FleetResult> &results,
                      const Language &language) {
    // A named pipe would block the whole batch until someone reads it.
    const QFileInfo info(path);
    // Only an existing path that is not a regular file is refused; a missing file is created by
    // the open below.
    if (info.exists() && !info.isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The size is read after the append-mode open, so a file that exists but is empty also gets
    // the header.
    const QByteArray bytes = rows(results, language, f.size() == 0);
    // A short write or a failed flush returns false, and any bytes already written stay appended.
    return f.write(bytes) == bytes.size() && f.flush();
}

bool FleetLog::Save(const QString &path, const QList<FleetResult> &results,
                    const Language &language) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = rows(results, language, true);
    // If the write comes up short, the && skips commit, so QSaveFile discards its temporary file
    // and the old file stays as it was.
    return f.write(bytes) == bytes.size() && f.commit();
}
