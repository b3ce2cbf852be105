// The program icons the windows draw are the pictures of their SVG sources, which the
// desktop and the Windows .ico show: rendered side by side, they differ by no more than the
// edges' smoothing.

#include "Icons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {
QImage Rendered(const QString &svgFile, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(svgFile);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, side, side));
    return image;
}
} // namespace

class TestProgramIcons : public QObject {
    Q_OBJECT

private slots:
    void drawnAsTheSvgDrawsIt_data() {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<int>("side");
        for (const int side : {32, 128}) {
            QTest::addRow("Talvora %d", side) << "talvora.svg" << Icons::Application() << side;
            QTest::addRow("Talvora_SetO %d", side) << "talvora-seto.svg" << Icons::Dealer() << side;
        }
    }
    void drawnAsTheSvgDrawsIt() {
        QFETCH(QString, svg);
        QFETCH(QIcon, icon);
        QFETCH(int, side);
        const QImage source =
            Rendered(QStringLiteral(TALVORA_SOURCE_DIR "/packaging/icons/") + svg, side);
        QVERIFY(!source.isNull());
        const QImage drawn = icon.pixmap(QSize(side, side), 1.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(drawn.size(), source.size());
        // Pixels that differ by more than smoothing would make them.
        int apart = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb a = source.pixel(x, y), b = drawn.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                apart += d > 48;
            }
        }
        QVERIFY2(apart <= side * side / 100, qPrintable(QString::number(apart)));
    }
};

QTEST_MAIN(TestProgramIcons)
#include "tst_programicons.moc"
