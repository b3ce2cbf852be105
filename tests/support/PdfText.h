#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// What a PDF says, read back by poppler's pdftotext (scripts/setup.sh installs it).
namespace PdfText {

// The text of every page in its layout, pages separated by form feeds.
inline QString Read(const QString &pdf) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (exe.isEmpty())
        qFatal("pdftotext (poppler-utils) is missing: run scripts/setup.sh");
    QProcess p;
    p.start(exe, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                  QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether every word of the PDF lies within its page (read from pdftotext's word boxes).
inline bool WordsWithinPages(const QString &pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\""));
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.-]+)\"[^>]*xMax=\"([\\d.-]+)\""));
    const auto pm = page.match(boxes);
    if (!pm.hasMatch())
        return false;
    const double width = pm.captured(1).toDouble();
    int words = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext(); ++words) {
        const auto m = it.next();
        if (m.captured(1).toDouble() < 0 || m.captured(2).toDouble() > width)
            return false;
    }
    return words > 0;
}

} // namespace PdfText
