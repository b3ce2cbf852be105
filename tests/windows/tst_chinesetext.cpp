// Chinese captions on the Windows platform as the programs set them: the font the Chinese
// language file names (or Windows' fallback for it) has the characters, and drawing them
// leaves glyphs rather than the boxes of missing characters.

#include "BuildFolder.h"
#include "Language.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>

namespace {
const QString Home = binDir();

QImage drawn(const QFont &font, const QString &text) {
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 200, 40), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

int inked(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}
} // namespace

class TestChineseText : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
};

void TestChineseText::captions_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("menu") << Language(Home, Language::Chinese).LoadText(1000);
    QTest::newRow("port failure") << Language(Home, Language::Chinese).LoadText(6801);
}

void TestChineseText::captions() {
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    const Language chinese(Home, Language::Chinese);
    QFont font(chinese.LoadText(20));
    font.setPointSize(chinese.LoadText(21).toInt());

    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    QVERIFY2(raw.isValid(), "no font for Chinese");
    QVERIFY2(raw.supportsCharacter(text.at(0)), qPrintable(raw.familyName()));

    // Characters no font has (private use) show as boxes or nothing; the captions must not.
    const QImage missing = drawn(font, QString(text.size(), QChar(0xE000)));
    const QImage shown = drawn(font, text);
    QVERIFY(inked(shown) > 0);
    QVERIFY(shown != missing);
}

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    TestChineseText test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_chinesetext.moc"
