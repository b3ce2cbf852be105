/*
 * Shows each radio dialog in both languages, English and Chinese, filled with prepared data, lets
 * the nested layouts settle, and reports every visible label, button, combo box or group box that
 * is narrower than its text asks for. Each dialog must also fit within 1024×700 pixels, and a
 * picture of it can be saved for inspection. A second test opens six dialogs with an empty program
 * folder to show they still come up without language files.
 */
#include "DealerLayout.h"
#include "DialogTestKit.h"
#include "FrmEMG.h"
#include "FrmModel.h"
#include "FrmOption.h"
#include "FrmPassWord.h"
#include "FrmScan.h"
#include "Frm_AutoTest.h"

#include "SettingsCodec.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>

using namespace DialogTestKit;

namespace {
// Every text-bearing control of a shown dialog gets at least the room its text asks for.
QStringList cutOff(QWidget *dialog) {
    QStringList problems;
    // findChildren searches all descendants, not just direct children; hidden widgets are skipped
    // because their width says nothing about what is shown.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        const char *kind = nullptr;
        int needed = 0;
        // Labels and buttons or combo boxes must be at least as wide as their sizeHint, while a
        // group box must fit its title's width plus 16 pixels.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            kind = "label";
            needed = l->sizeHint().width();
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)) {
            kind = w->metaObject()->className();
            needed = w->sizeHint().width();
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            kind = "frame";
            needed = g->fontMetrics().horizontalAdvance(g->title()) + 16;
        }
        // Widgets of other kinds leave kind null and are not checked. A failure reads like: label
        // lblName "Name": 60 < 72.
        if (kind && w->width() < needed)
            problems << QStringLiteral("%1 %2 \"%3\": %4 < %5")
                            .arg(QLatin1String(kind), w->objectName(),
                                 w->property("text").toString(), QString::number(w->width()),
                                 QString::number(needed));
    }
    return problems;
}

// Nested layouts take a few rounds of posted layout requests to reach their final geometry.
void settle() {
    // Five rounds of posted layout requests followed by other pending events; in each round the
    // inner layouts can hand new sizes to the outer ones.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// TALVORA_SCREENS=dir keeps a picture of every dialog for a look by eye.
void keepPicture(QWidget *dialog, const QString &name) {
    const QString dir = qEnvironmentVariable("TALVORA_SCREENS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(dialog->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}
} // namespace

class TestDialogLayout : public QObject {
    Q_OBJECT
private slots:
    void nothingCutOff_data();
    void nothingCutOff();
    void withoutLanguageFiles();
};

void TestDialogLayout::nothingCutOff_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("dialog");
    const QStringList dialogs{"FrmOption", "FrmOption-display0", "FrmScan",     "FrmEMG",
                              "FrmModel",  "FrmPassWord",        "Frm_AutoTest"};
    // Language 1 is tagged en and language 2 zh in the row names and the picture names.
    for (int language : {1, 2})
        for (const QString &d : dialogs)
            QTest::addRow("%s %s", language == 1 ? "en" : "zh", qPrintable(d)) << language << d;
}

void TestDialogLayout::nothingCutOff() {
    QFETCH(int, language);
    QFETCH(QString, dialog);
    auto data = makeData(language);
    useChannels(*data, {1, 2, 3, 10, 199});
    std::unique_ptr<QDialog> dlg;
    if (dialog.startsWith("FrmOption")) {
        // The two FrmOption rows differ only in DisplayMode: 0 for FrmOption-display0, 1 for plain
        // FrmOption.
        data->option().DisplayMode = dialog.endsWith("display0") ? 0 : 1;
        data->option().PowerOnText.setText("TALV-1");
        dlg = std::make_unique<FrmOption>(*data);
    }
    if (dialog == "FrmScan") {
        data->option().ScanInfo = {1, 3, 0, 9, 6, 0, 0, 0, 0};
        dlg = std::make_unique<FrmScan>(*data);
    }
    if (dialog == "FrmEMG") {
        DealerInfo &d = data->dealer;
        d = DealerDefaults(QDate(2024, 6, 18));
        d.AreaCode = QStringLiteral("86") + QChar(0);
        d.UserCode = QStringLiteral("U7") + QString(2, QChar(0));
        d.DealerCode = QStringLiteral("DLR-0042");
        d.Seller = QStringLiteral("Li Wei");
        d.Description = QStringLiteral("Keypad replaced, battery contacts cleaned");
        d.BandCode = 2;
        dlg = std::make_unique<FrmEMG>(*data);
    }
    if (dialog == "FrmModel")
        dlg = std::make_unique<FrmModel>(*data);
    if (dialog == "FrmPassWord") {
        data->enteredPassword = QStringLiteral("1234");
        dlg = std::make_unique<FrmPassWord>(*data);
    }
    if (dialog == "Frm_AutoTest") {
        data->testMode = true;
        dlg = std::make_unique<Frm_AutoTest>(*data);
    }
    // A dialog name that matches none of the branches leaves dlg null and fails here.
    QVERIFY(dlg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    settle();
    const QStringList problems = cutOff(dlg.get());
    // The picture is saved before the verify, so a dialog with cut-off text is still kept for
    // inspection.
    keepPicture(dlg.get(), dialog + (language == 1 ? "-en" : "-zh"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Fits the smallest screen the program is used on.
    QVERIFY(dlg->width() <= 1024 && dlg->height() <= 700);
}

void TestDialogLayout::withoutLanguageFiles() {
    // A missing language folder gives empty captions, never a failure.
    QTemporaryDir home;
    // The ProgramData is built over an empty temporary folder, so no language files are found.
    ProgramData data(home.path());
    data.testMode = true;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<FrmOption>(data));
    dialogs.push_back(std::make_unique<FrmScan>(data));
    dialogs.push_back(std::make_unique<FrmEMG>(data));
    dialogs.push_back(std::make_unique<FrmModel>(data));
    dialogs.push_back(std::make_unique<FrmPassWord>(data));
    dialogs.push_back(std::make_unique<Frm_AutoTest>(data));
    for (auto &dlg : dialogs) {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // Each dialog is closed right after it is exposed; the titles are checked afterwards.
        dlg->reject();
    }
    QCOMPARE(dialogs[0]->windowTitle(), QString());
    // Without language files, FrmEMG keeps its own title, while FrmOption's title stays empty.
    QCOMPARE(dialogs[2]->windowTitle(), QString("Embedded Message")); // the program's own
}

QTEST_MAIN(TestDialogLayout)
#include "tst_DialogLayout.moc"
