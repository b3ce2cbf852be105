// What the program's style and menu letters change for speed must not change what is shown or
// heard: a tall scroll bar painted in bands is the style's own picture pixel for pixel, and a
// caption read without its letters is the caption a listener hears.

#include "Mnemonics.h"
#include "ProgramStyle.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QtTest>

namespace {
// Makes the protected initStyleOption public and inherits the constructors, so the test can fill a
// style option from a real scroll bar.
class Bar : public QScrollBar {
public:
    using QScrollBar::initStyleOption;
    using QScrollBar::QScrollBar;
};

QImage Painted(const QStyle &style, const QStyleOptionSlider &option, const QWidget *widget,
               qreal dpr) {
    // The image is sized in device pixels (16×700 at ratio 2 becomes 32×1400), and
    // setDevicePixelRatio lets the painter keep working in the widget's logical coordinates.
    QImage image(option.rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, widget);
    return image;
}
} // namespace

class TestProgramKit : public QObject {
    Q_OBJECT

private slots:
    // The bar's range is always 0 to 151 with a page step of 48. A value of 151 is the maximum and
    // puts the slider at the bottom; the rows vary the height, value, pixel ratio and mouse state.
    void tallScrollBarIsTheStylesPicture_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("value");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressed");
        QTest::addRow("slider at the top") << 1000 << 0 << 1.0 << false << false;
        QTest::addRow("slider in the middle, hovered") << 1000 << 75 << 1.0 << true << false;
        QTest::addRow("slider at the bottom") << 1000 << 151 << 1.0 << false << false;
        QTest::addRow("down arrow pressed") << 1000 << 20 << 1.0 << false << true;
        QTest::addRow("a band and a row") << 65 << 10 << 1.0 << false << false;
        QTest::addRow("twice the pixels") << 700 << 40 << 2.0 << false << false;
    }
    void tallScrollBarIsTheStylesPicture() {
        QFETCH(int, height);
        QFETCH(int, value);
        QFETCH(qreal, dpr);
        QFETCH(bool, hovered);
        QFETCH(bool, pressed);
        Bar bar(Qt::Vertical);
        bar.setRange(0, 151);
        bar.setPageStep(48);
        bar.setValue(value);
        // initStyleOption takes the option's rectangle from this size: 16 wide and the row's
        // height.
        bar.resize(16, height);
        QStyleOptionSlider option;
        bar.initStyleOption(&option);
        // With no real mouse, the hover and press states are written into the option directly, and
        // activeSubControls names the part that is hovered or pressed.
        if (hovered) {
            option.state |= QStyle::State_MouseOver;
            option.activeSubControls = QStyle::SC_ScrollBarSlider;
        }
        if (pressed) {
            option.state |= QStyle::State_Sunken;
            option.activeSubControls = QStyle::SC_ScrollBarAddLine;
        }
        // Two separate fusion instances, one plain and one wrapped by ProgramStyle, paint the same
        // option, and QCOMPARE requires the two images to match pixel for pixel.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        const ProgramStyle program(QStyleFactory::create(QStringLiteral("fusion")));
        const QImage expected = Painted(*fusion, option, &bar, dpr);
        const QImage painted = Painted(program, option, &bar, dpr);
        QCOMPARE(painted, expected);
    }

    // Single ampersands are removed and && becomes one &. A letter appended in brackets,
    // half-width or full-width, is dropped together with its brackets and a space before it. Text
    // after a tab is kept, an unclosed bracket only loses its ampersand, and brackets holding no
    // letter stay.
    void captionAsHeard_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("heard");
        QTest::addRow("letter in place") << "Save &As..."
                                         << "Save As...";
        QTest::addRow("doubled ampersand") << "R&&D &Report"
                                           << "R&D Report";
        QTest::addRow("appended letter") << u"导出 CSV(&E)..."_qs << u"导出 CSV..."_qs;
        QTest::addRow("appended after a space") << u"读取 (&R)"_qs << u"读取"_qs;
        QTest::addRow("full-width brackets") << u"写入（&W）\tCtrl+W"_qs << u"写入\tCtrl+W"_qs;
        QTest::addRow("bracket left open") << "Tone (&T"
                                           << "Tone (T";
        QTest::addRow("brackets around an ampersand") << "A (&&) B"
                                                      << "A (&) B";
        QTest::addRow("brackets around a space") << "A (& ) B"
                                                 << "A ( ) B";
        QTest::addRow("nothing to take") << "Channel 1"
                                         << "Channel 1";
    }
    void captionAsHeard() {
        QFETCH(QString, shown);
        QFETCH(QString, heard);
        QCOMPARE(Mnemonics::Plain(shown), heard);
    }
};

QTEST_MAIN(TestProgramKit)
#include "tst_programkit.moc"
