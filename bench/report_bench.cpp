// Report benchmark: the PDF of a configuration with all 199 channels programmed, in English
// and in Chinese, split into building the report, laying it out and writing the file. The
// reference is the same HTML laid out by QTextDocument alone (no pages, no PDF), so the ratio
// shows what paging and the PDF writer add. Target: the whole PDF under 300 ms.
//
// Not a test: it reports figures and never fails on them.

#include "BenchTiming.h"
#include "Language.h"
#include "RadioPresets.h"
#include "ReportBuilder.h"
#include "ReportHtml.h"
#include "ReportPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(QStringLiteral("runs"), QString(), QStringLiteral("N"),
                                  QStringLiteral("15"));
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("DIR"));
    parser.addOptions({runs, home});
    parser.process(app);
    const int n = std::max(1, parser.value(runs).toInt());
    const QString dir =
        parser.isSet(home) ? parser.value(home) : QCoreApplication::applicationDirPath();
    QTemporaryDir out;

    FileHeader header;
    header.Option = RadioPresets::Settings(RadioPresets::Preset::Full);
    const ChannelTable channels = RadioPresets::Channels(RadioPresets::Preset::Full, 2);

    std::printf("PDF of 199 channels, landscape A4, medians of %d runs\n", n);
    std::printf("%-8s %10s %12s %10s %12s %8s\n", "language", "build ms", "layout ms", "PDF ms",
                "PDF / layout", "size kB");
    for (int lang : {int(Language::English), int(Language::Chinese)}) {
        const Language language(dir, lang);
        ReportSource src;
        src.header = &header;
        src.channels = &channels;
        src.fileName = QStringLiteral("bench.dat");
        src.printed = QDateTime::currentDateTime();
        Report report;
        const double build = MedianMs(n, [&] { report = ReportBuilder::Build(src, language); });
        const QString html = ReportHtml::Render(report, ReportHtml::Flavour::PrintBody);
        const double layout = MedianMs(n, [&] {
            QTextDocument doc;
            QFont f(report.fontFamily);
            f.setPointSize(8);
            doc.setDefaultFont(f);
            doc.setHtml(html);
            doc.setPageSize(QSizeF(1100, 700));
            doc.pageCount();
        });
        const QString pdf = out.filePath(QStringLiteral("bench.pdf"));
        const double whole = MedianMs(n, [&] {
            const Report r = ReportBuilder::Build(src, language);
            ReportPrinter::WritePdf(r, pdf, QPageSize::A4);
        });
        std::printf("%-8s %10.1f %12.1f %10.1f %12.2f %8.0f\n",
                    lang == Language::English ? "English" : "Chinese", build, layout, whole,
                    whole / layout, QFileInfo(pdf).size() / 1024.0);
    }
    return 0;
}
