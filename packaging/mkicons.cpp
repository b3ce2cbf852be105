// talvora-mkicons: renders an SVG icon to the PNG sizes of the hicolor icon theme.
// Usage: talvora-mkicons ICON.svg OUTDIR NAME SIZE...  (writes OUTDIR/SIZExSIZE/apps/NAME.png)
// Runs at build time; the output depends on the SVG and the sizes only.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[]) {
    // Drawing needs no display; the build may run where there is none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fputs("usage: talvora-mkicons ICON.svg OUTDIR NAME SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "talvora-mkicons: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "talvora-mkicons: bad size %s\n", qPrintable(args.at(i)));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, size, size));
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        QDir().mkpath(dir);
        QImageWriter writer(dir + QLatin1Char('/') + args.at(3) + QStringLiteral(".png"), "png");
        // Maximum compression: the build's PNGs are the package's, byte for byte.
        writer.setCompression(9);
        if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
            std::fprintf(stderr, "talvora-mkicons: cannot write %s: %s\n",
                         qPrintable(writer.fileName()), qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
