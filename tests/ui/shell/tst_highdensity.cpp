// At 200 % (run with QT_SCALE_FACTOR=2) the pictures the programs show are drawn for the
// screen's pixels: the window icons and the about box's picture from their vector drawings,
// the splash from a picture made for the ratio when there is one.

#include "FakePort.h"
#include "FrmMain.h"
#include "MainWindowFixture.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace ShellTestKit;

namespace {
// A picture a stretched copy cannot pass for: one-pixel stripes.
QImage Stripes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}
} // namespace

class TestHighDensity : public QObject, private MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qApp->devicePixelRatio() < 2)
            QSKIP("runs at QT_SCALE_FACTOR=2");
    }
    void cleanup() { closeWindow(); }

    void windowPicturesAreDrawnForTheScreen_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("Talvora") << "Talvora";
        QTest::newRow("Talvora_SetO") << "Talvora_SetO";
        QTest::newRow("about box") << "about";
    }
    void windowPicturesAreDrawnForTheScreen() {
        QFETCH(QString, window);
        QPixmap shown;
        const QSize side(64, 64);
        std::unique_ptr<QWidget> own;
        if (window == QLatin1String("Talvora")) {
            frmMain &w = openWindow({});
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTRY_VERIFY(!w.windowIcon().isNull());
            shown = w.windowIcon().pixmap(side, w.devicePixelRatioF());
        } else if (window == QLatin1String("Talvora_SetO")) {
            SetO::SetOEnvironment env;
            env.programDir = m_folder->path();
            env.fixedPortList = true;
            env.listPorts = [](const QString &) { return QStringList(); };
            env.makePort = [] { return std::make_unique<FakePort>(); };
            auto w = std::make_unique<SetO::FrmMain>(env);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            shown = w->windowIcon().pixmap(side, w->devicePixelRatioF());
            own = std::move(w);
        } else {
            openWindow({.shown = false});
            auto about = std::make_unique<frmAbout>(m_data->language);
            about->show();
            QVERIFY(QTest::qWaitForWindowExposed(about.get()));
            shown = about->picIcon->pixmap();
        }
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(shown.size(), shown.deviceIndependentSize().toSize() * 2);
    }

    // The splash shows the picture made for the ratio pixel for pixel; without one it shows
    // the plain picture at its own size.
    void splashTakesThePictureForTheRatio_data() {
        QTest::addColumn<bool>("forTheRatio");
        QTest::newRow("StartE@2x.jpg beside it") << true;
        QTest::newRow("StartE.jpg alone") << false;
    }
    void splashTakesThePictureForTheRatio() {
        QFETCH(bool, forTheRatio);
        QTemporaryDir dir;
        const QSize size(120, 70);
        QVERIFY(Stripes(size).save(dir.filePath(QStringLiteral("StartE.jpg")), "JPG", 100));
        const QString forRatio = dir.filePath(QStringLiteral("StartE@2x.jpg"));
        if (forTheRatio)
            QVERIFY(Stripes(size * 2).save(forRatio, "JPG", 100));
        frmSplash splash(dir.path(), 1, QString());
        splash.Timer1.stop();
        QVERIFY(splash.hasPicture());
        QCOMPARE(splash.size(), size);
        const QImage drawn = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.size(), size * 2);
        if (forTheRatio)
            QCOMPARE(drawn, QImage(forRatio).convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(TestHighDensity)
#include "tst_highdensity.moc"
