/*
 * Qt Test suite for the dealer main window FrmMain. Every test builds its own window through
 * make(), which fills a SetOEnvironment with a temporary program folder, a port-listing callback,
 * a port factory whose FakePort fails to open, and a fixed today. Qt Test runs init() before each
 * test, so each one starts with a fresh folder and port list. The listing callback reads the
 * fixture's m_ports and m_devices each time it is called, so a test can change the ports after the
 * window exists and let the refresh timer pick them up. Message boxes are caught by a
 * ModalAnswerer, which records them and answers them without blocking.
 */
#include "AccessibleWalk.h"
#include "BuildFolder.h"
#include "DealerTexts.h"
#include "FakePort.h"
#include "FrmMain.h"
#include "IniFile.h"
#include "Language.h"
#include "LimitedTextEdit.h"
#include "ModalAnswerer.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace SetO;

namespace {
// Handed to every window through env.today. The defaults checked in defaultsAtStart match it:
// serial "2024030500000001" and production date "2024-03-05".
const QDate Today(2024, 3, 5);

// Types text as a keyboard would, characters beyond ASCII included.
void typeText(QWidget *w, const QString &text) {
    // Qt calls the typed character here the event text; the key code is 0. A widget can act only
    // on that text, which lets characters beyond ASCII reach it the same way plain ones do.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        // sendEvent delivers synchronously, so the widget has handled each press before the next
        // character is sent.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

// Each private slot is a test; a slot with the _data suffix supplies the rows for the slot of the
// same name.
class TestFrmMain : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, and for every data row.
    void init();
    void captions_data();
    void captions();
    void labelsEndFiftyTwipsLeftOfTheirControl_data();
    void labelsEndFiftyTwipsLeftOfTheirControl();
    void nothingCutOff_data();
    void nothingCutOff();
    void defaultsAtStart();
    void boxLimits();
    void descriptionLimit();
    void fieldsAWriteNeverSendsAreReadOnly_data();
    void fieldsAWriteNeverSendsAreReadOnly();
    void enterInSerialNumberMovesOn();
    void maintenanceDateStaysAsShownOnFocus();
    void focusSelectsTheWholeText();
    void writtenBoxesKeepOneByteCharacters();
    void tabWalksEveryControl();
    void mnemonics();
    void startPort_data();
    void startPort();
    void fixedPortList();
    void choosingAPortStoresIt();
    void typedDevicePath_data();
    void typedDevicePath();
    void portForThisRun();
    void refreshFollowsThePorts();
    void showAndTakeBack();
    void unknownBandCode();
    void bandQuestion_data();
    void bandQuestion();
    void noBandQuestionWhenEqual();
    void noPortGivesTheOpenMessage_data();
    void noPortGivesTheOpenMessage();
    void silentRadioNamesTheUnansweredRequest_data();
    void silentRadioNamesTheUnansweredRequest();
    void closingStopsTheRefresh();
    void everyControlHasAName_data();
    void everyControlHasAName();

private:
    // Language 1 is English and 2 is Chinese, as the captions test compares.
    std::unique_ptr<FrmMain> make(int language = 1);

    // Used as the window's program folder; tests find mysetup.ini inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Returned by every call of the listing callback, so later edits take effect at the next
    // listing.
    QStringList m_ports;
    // The configured port passed to each listing call, in call order; stays empty when the window
    // never lists ports.
    QStringList m_listedFor;
    QStringList m_devices; // device paths that exist without being listed
    // Passed as env.port; when empty, the window takes its port from the stored setting or the
    // listing.
    QString m_runPort;
    // Passed as env.fixedPortList; when true, the window offers COM1 to COM256 and never calls the
    // listing.
    bool m_fixed = false;
};

void TestFrmMain::init() {
    // The previous folder is destroyed along with any mysetup.ini, so no test sees a port stored
    // by an earlier one.
    m_dir = std::make_unique<QTemporaryDir>();
    // COM4 comes first because it is the port the window falls back to when nothing stored is
    // listed: see the "stored port gone" row.
    m_ports = {QStringLiteral("COM4"), QStringLiteral("COM1")};
    m_listedFor.clear();
    m_devices.clear();
    m_runPort.clear();
    m_fixed = false;
}

std::unique_ptr<FrmMain> TestFrmMain::make(int language) {
    SetOEnvironment env;
    env.programDir = m_dir->path();
    env.language = language;
    env.fixedPortList = m_fixed;
    // Example: with m_devices {"/dev/pts/7"} and configured "/dev/pts/7", it returns COM4, COM1,
    // /dev/pts/7. For any other configured port it returns m_ports unchanged.
    env.listPorts = [this](const QString &configured) {
        m_listedFor << configured;
        QStringList ports = m_ports;
        if (m_devices.contains(configured) && !ports.contains(configured))
            ports << configured;
        return ports;
    };
    env.port = m_runPort;
    env.makePort = [] {
        // The window's own tests never reach a radio.
        auto port = std::make_unique<FakePort>();
        // With opening refused, Read and Write stop at the open-failure message.
        // noPortGivesTheOpenMessage and mnemonics rely on this.
        port->openSucceeds = false;
        return port;
    };
    env.today = [] { return Today; };
    // The caller owns the window, and it is destroyed when the test returns.
    return std::make_unique<FrmMain>(env);
}

void TestFrmMain::captions_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("Chinese") << 2;
}

void TestFrmMain::captions() {
    QFETCH(int, language);
    auto w = make(language);
    const bool zh = language == 2;
    QCOMPARE(w->windowTitle(), QStringLiteral("Talvora_SetO"));
    QCOMPARE(w->Command1->text(), zh ? QStringLiteral("读出(&R)") : QStringLiteral("&Read"));
    QCOMPARE(w->Command2->text(), zh ? QStringLiteral("写入(&W)") : QStringLiteral("&Write"));
    QCOMPARE(w->Command3->text(), zh ? QStringLiteral("退出(&X)") : QStringLiteral("E&xit"));
    QCOMPARE(w->Label2->text(), zh ? QStringLiteral("销售区号") : QStringLiteral("Area Code"));
    QCOMPARE(w->Label3->text(), zh ? QStringLiteral("串口选择:") : QStringLiteral("Com Port:"));
    // Indexed like Label1, so entry i is the caption expected on Label1[i].
    const char *english[15] = {"Radio Type",     "Frequency",        "Serial Number",
                               "Producted Date", "Maintained Date",  "Maintained Description",
                               "MCU Version",    "Manufacture Code", "User Code",
                               "Dealer Code",    "Stock Date",       "Sell Date",
                               "Seller",         "Program PassWord", "FW Version"};
    const char *chinese[15] = {"机型",     "频段",     "序列号",   "出厂日期", "维修日期",
                               "维修原因", "MCU版本",  "生产批号", "客户代码", "经销商代码",
                               "入库时间", "销售时间", "经手人",   "编程密码", "固件版本"};
    for (int i = 0; i < 15; ++i)
        QCOMPARE(w->Label1[i]->text(), QString::fromUtf8(zh ? chinese[i] : english[i]));
    QCOMPARE(w->Frame1->title(), zh ? QStringLiteral("机器设置") : QStringLiteral("Radio Setting"));
    QCOMPARE(w->Frame2->title(),
             zh ? QStringLiteral("经销商信息") : QStringLiteral("Dealer Information"));
    QCOMPARE(w->Check7->text(), zh ? QStringLiteral("工厂模式") : QStringLiteral("Factory"));
    QCOMPARE(w->Check8->text(), zh ? QStringLiteral("频段设置") : QStringLiteral("Band Set"));
}

void TestFrmMain::labelsEndFiftyTwipsLeftOfTheirControl_data() {
    // Reuses the language column and its two rows.
    captions_data();
}

void TestFrmMain::labelsEndFiftyTwipsLeftOfTheirControl() {
    QFETCH(int, language);
    auto w = make(language);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The fifty-twip gap in this screen's pixels.
    const int gap = w->twips(50);
    // Guards against a gap that rounds to zero, which would make the position check below pass for
    // labels touching their control.
    QVERIFY(gap >= 1);
    QList<QLabel *> labels = w->Label1;
    labels << w->Label2;
    // Aligned with labels: Label1[0] and [1] go with the two combos, Label1[i] with Text1[i-1]
    // from i = 2, except the description label at Label1[5], which goes with Text1_4; the last
    // entry pairs Label2 with Text1[0].
    const QList<QWidget *> controls{w->Combo1[0], w->Combo1[1], w->Text1[1],  w->Text1[2],
                                    w->Text1[3],  w->Text1_4,   w->Text1[5],  w->Text1[6],
                                    w->Text1[7],  w->Text1[8],  w->Text1[9],  w->Text1[10],
                                    w->Text1[11], w->Text1[12], w->Text1[13], w->Text1[0]};
    for (int i = 0; i < labels.size(); ++i) {
        QLabel *label = labels[i];
        QWidget *control = controls[i];
        QCOMPARE(w->labelFor(control), label);
        const QPoint labelAt = label->mapTo(w.get(), QPoint(0, 0));
        const QPoint controlAt = control->mapTo(w.get(), QPoint(0, 0));
        // A label is exactly its hint width, so its right edge alone decides the gap.
        QCOMPARE(label->width(), label->sizeHint().width());
        // Example: gap 3, control at x 200 and label width 80 put the label at x 117, ending 3
        // pixels left of the control.
        QVERIFY2(labelAt.x() == controlAt.x() - gap - label->width(), qPrintable(label->text()));
    }
}

void TestFrmMain::nothingCutOff_data() {
    captions_data();
}

void TestFrmMain::nothingCutOff() {
    QFETCH(int, language);
    auto w = make(language);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QList<QWidget *> captioned;
    for (QLabel *l : w->Label1)
        captioned << l;
    captioned << w->Label2 << w->Label3 << w->Check7 << w->Check8 << w->Command1 << w->Command2
              << w->Command3 << w->Combo1[1];
    for (QWidget *c : captioned) {
        QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->objectName()));
        // Labels may be shorter than their hint height; only width counts for them.
        QVERIFY2(c->height() >= c->sizeHint().height() || qobject_cast<QLabel *>(c),
                 qPrintable(c->objectName()));
        QVERIFY(c->isVisible());
    }
    for (QGroupBox *g : {w->Frame1, w->Frame2}) {
        QVERIFY(g->width() >= g->minimumSizeHint().width());
        // The box must be wider than its title plus 20 pixels, leaving the frame room past the
        // caption.
        QVERIFY(g->width() > g->fontMetrics().horizontalAdvance(g->title()) + 20);
    }
    // The band texts show whole in their list.
    const QFontMetrics fm(w->Combo1[1]->font());
    for (const QString &band : BandTexts())
        QVERIFY(w->Combo1[1]->width() > fm.horizontalAdvance(band));
    // A box holds its sixteen characters without scrolling.
    QVERIFY(w->Text1[1]->width() >
            w->Text1[1]->fontMetrics().horizontalAdvance(QStringLiteral("2024030500000001")));
    // The window fits a small screen.
    QVERIFY(w->width() <= 1024);
    QVERIFY(w->height() <= 700);
}

void TestFrmMain::defaultsAtStart() {
    auto w = make();
    QCOMPARE(w->Combo1[0]->count(), 1);
    // The model list holds a single entry and is disabled until a read replaces it.
    QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("Talvora UHF"));
    QVERIFY(!w->Combo1[0]->isEnabled());
    QCOMPARE(w->Combo1[1]->count(), 6);
    // The selected index equals the default BandCode checked below; showAndTakeBack and
    // bandQuestion also treat the band index as the code.
    QCOMPARE(w->Combo1[1]->currentIndex(), 2);
    QVERIFY(!w->Check7->isChecked());
    QVERIFY(!w->Check8->isChecked());
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("0595"));
    QCOMPARE(w->Text1[1]->text(), QStringLiteral("2024030500000001"));
    // In the form a radio's dates arrive in, so that a read does not change the form.
    QCOMPARE(w->Text1[2]->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(w->Text1[5]->text(), QStringLiteral("V1.00"));
    QCOMPARE(w->Text1[13]->text(), QStringLiteral("V1.00"));
    QCOMPARE(w->Text1[6]->text(), QStringLiteral("03-1-E-1"));
    for (int i : {3, 7, 8, 9, 10, 11, 12})
        QVERIFY2(w->Text1[i]->text().isEmpty(), qPrintable(QString::number(i)));
    QVERIFY(w->Text1_4->text().isEmpty());
    QCOMPARE(w->dealerInfo().BandCode, 2);
    QCOMPARE(w->comm().transferMode(), ModComm::None);
    QCOMPARE(w->comm().currentAddress(), 0x3CF0);
}

void TestFrmMain::boxLimits() {
    auto w = make();
    // Indexed by Text1 index; slot 4 holds the description's 64, which descriptionLimit checks on
    // Text1_4.
    const int limits[14] = {4, 16, 16, 16, 64, 16, 8, 4, 16, 16, 16, 16, 4, 16};
    for (int i = 0; i < 14; ++i) {
        if (i == 4)
            continue;
        QCOMPARE(w->Text1[i]->maxLength(), limits[i]);
        // Read-only boxes are only checked for maxLength, because typing into them changes
        // nothing.
        if (w->Text1[i]->isReadOnly())
            continue;
        w->Text1[i]->clear();
        // Forty digits exceed every limit, so the kept length equals the limit, for example 4 in
        // Text1[0].
        QTest::keyClicks(w->Text1[i], QString(40, QLatin1Char('7')));
        QCOMPARE(w->Text1[i]->text().size(), limits[i]);
    }
}

void TestFrmMain::descriptionLimit() {
    auto w = make();
    LimitedTextEdit *d = w->Text1_4;
    QCOMPARE(d->maxLength(), 64);
    // A radio's description may fill all 96 bytes of its field: shown whole.
    d->setText(QString(96, QLatin1Char('b')));
    // setText is not cut to maxLength: a 96-character value survives although the box allows 64.
    QCOMPARE(d->text().size(), 96);
    // The box only shows it: a write never sends the description.
    QVERIFY(d->isReadOnly());
    d->moveCursor(QTextCursor::End);
    QTest::keyClicks(d, QStringLiteral("cc"));
    QTest::keyClick(d, Qt::Key_Backspace);
    QCOMPARE(d->text(), QString(96, QLatin1Char('b')));
    // The box limits what the user types where it takes typing.
    d->setReadOnly(false);
    d->clear();
    QTest::keyClicks(d, QString(70, QLatin1Char('a')));
    // Of 70 typed characters, 64 are kept.
    QCOMPARE(d->text().size(), 64);
    d->setText(QString(96, QLatin1Char('b')));
    d->moveCursor(QTextCursor::End);
    QTest::keyClicks(d, QStringLiteral("cc"));
    // With the text already over the limit, typing adds nothing.
    QCOMPARE(d->text(), QString(96, QLatin1Char('b')));
    QTest::keyClick(d, Qt::Key_Backspace);
    // Deleting is still allowed above the limit: 96 becomes 95.
    QCOMPARE(d->text().size(), 95);
}

void TestFrmMain::fieldsAWriteNeverSendsAreReadOnly_data() {
    QTest::addColumn<int>("index"); // Text1 index; 4 is the description box
    QTest::newRow("area code") << 0;
    QTest::newRow("serial number") << 1;
    QTest::newRow("production date") << 2;
    QTest::newRow("maintenance date") << 3;
    QTest::newRow("description") << 4;
    QTest::newRow("MCU version") << 5;
    QTest::newRow("manufacture code") << 6;
    QTest::newRow("user code") << 7;
    QTest::newRow("firmware version") << 13;
}

void TestFrmMain::fieldsAWriteNeverSendsAreReadOnly() {
    QFETCH(int, index);
    auto w = make();
    // Every field gets a non-empty value, so the check that a key changed nothing compares real
    // text.
    DealerInfo d = w->dealerInfo();
    d.AreaCode = "0086";
    d.SerialNumber = "SN0001";
    d.ProductDate = "2023-01-02";
    d.MaintainDate = "2024-02-03";
    d.Description = "fan";
    d.McuVersion = "01.05";
    d.ManufactureCode = "03-1-E-1";
    d.UserCode = "UC01";
    d.FwVersion = "V1.05";
    w->ShowByData(d);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Keyboard focus, and therefore key handling, needs the window to be active.
    QApplication::setActiveWindow(w.get());
    // Text1_4 is a LimitedTextEdit and the rest are QLineEdit, so the field is held as a QWidget
    // for key events, while text and read-only state are read per type.
    QWidget *field = index == 4 ? static_cast<QWidget *>(w->Text1_4) : w->Text1[index];
    auto textOf = [&] { return index == 4 ? w->Text1_4->text() : w->Text1[index]->text(); };
    const QString shown = textOf();
    QVERIFY(!shown.isEmpty());
    QVERIFY(field->isEnabled());
    QVERIFY(index == 4 ? w->Text1_4->isReadOnly() : w->Text1[index]->isReadOnly());

    // Typing, cutting, pasting and deleting leave the radio's value as shown.
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Primed so that a paste, if let through, would visibly change the text.
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    // typeText is used because it delivers the characters as event text.
    typeText(field, QStringLiteral("Q7"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(textOf(), shown);

    // The value stays selectable and can be copied.
    QTRY_VERIFY(index == 4 ? w->Text1_4->textCursor().hasSelection()
                           : w->Text1[index]->hasSelectedText());
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
}

void TestFrmMain::enterInSerialNumberMovesOn() {
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    w->Text1[1]->setFocus();
    QTRY_VERIFY(w->Text1[1]->hasFocus());
    const QString before = w->Text1[1]->text();
    // Return commits nothing and only moves focus to the production date box.
    QTest::keyClick(w->Text1[1], Qt::Key_Return);
    QTRY_VERIFY(w->Text1[2]->hasFocus());
    QCOMPARE(w->Text1[1]->text(), before);
}

void TestFrmMain::maintenanceDateStaysAsShownOnFocus() {
    // The box shows what the radio holds; today's date would be a value it never had.
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    QLineEdit *m = w->Text1[3];
    QVERIFY(m->text().isEmpty());
    m->setFocus();
    QTRY_VERIFY(m->hasFocus());
    // Focusing an empty maintenance date leaves it empty rather than filling in today.
    QVERIFY(m->text().isEmpty());
    m->setText(QStringLiteral("2020-01-01"));
    // Focus leaves and comes back, so the focus-in path runs again on a box that already holds
    // text.
    w->Text1[0]->setFocus();
    m->setFocus();
    QTRY_VERIFY(m->hasFocus());
    QCOMPARE(m->text(), QStringLiteral("2020-01-01"));
}

void TestFrmMain::focusSelectsTheWholeText() {
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    for (int i : {0, 2, 8, 12}) {
        QLineEdit *t = w->Text1[i];
        t->setText(QStringLiteral("1234"));
        t->deselect();
        // Clicking near the start would normally place the caret there; a full selection proves
        // that gaining focus selects the whole text.
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(3, t->height() / 2));
        QTRY_COMPARE(t->selectedText(), QStringLiteral("1234"));
    }
    w->Text1_4->setText(QStringLiteral("two\nlines"));
    w->Text1_4->setFocus();
    // "two\nlines" has 9 characters, and QTextCursor::selectedText turns the line break into a
    // single paragraph separator, so all 9 count.
    QTRY_COMPARE(w->Text1_4->textCursor().selectedText().size(), 9);
}

void TestFrmMain::writtenBoxesKeepOneByteCharacters() {
    auto w = make();
    for (int i : {8, 9, 10, 11, 12}) {
        QLineEdit *t = w->Text1[i];
        t->clear();
        // The middle character is dropped and the ASCII ones are kept, leaving "Li".
        typeText(t, QString::fromUtf8("L\u5f20i"));
        QCOMPARE(t->text(), QStringLiteral("Li"));
    }
    // Characters the radio's bytes can carry are kept.
    w->Text1[11]->clear();
    // An accented Latin letter is kept, unlike the character rejected above.
    typeText(w->Text1[11], QString::fromUtf8("Jos\u00e9"));
    QCOMPARE(w->Text1[11]->text(), QString::fromUtf8("Jos\u00e9"));
}

void TestFrmMain::tabWalksEveryControl() {
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    // The expected Tab order. The disabled Combo1[0] is not in it, and neither is Check7.
    const QList<QWidget *> order{w->Combo1[1], w->Text1[0],  w->Text1[1],  w->Text1[2],
                                 w->Text1[3],  w->Text1[5],  w->Text1[13], w->Check8,
                                 w->Text1_4,   w->Text1[6],  w->Text1[7],  w->Text1[8],
                                 w->Text1[9],  w->Text1[10], w->Text1[11], w->Text1[12],
                                 w->Combo2,    w->Command1,  w->Command2,  w->Command3};
    order.first()->setFocus();
    QTRY_VERIFY(order.first()->hasFocus());
    for (int i = 1; i < order.size(); ++i) {
        // Sent to whichever widget has focus, so each Tab moves on from the control the previous
        // step reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY2(order[i]->hasFocus(), qPrintable(order[i]->objectName()));
    }
    // Tab in the description box moved focus rather than inserting a tab character.
    QVERIFY(!w->Text1_4->toPlainText().contains(QLatin1Char('\t')));
}

void TestFrmMain::mnemonics() {
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    QTRY_VERIFY(w->isActiveWindow());
    ModalAnswerer answer;
    // Alt+R triggers Read; the fake port refuses to open, so the only message is the open failure.
    QTest::keyClick(w.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(answer.texts(), QStringList{"Cannot Open Communication Port."});
    // The message box took activation, so the window is activated again before the next shortcut.
    QApplication::setActiveWindow(w.get());
    QTRY_VERIFY(w->isActiveWindow());
    QTest::keyClick(w.get(), Qt::Key_W, Qt::AltModifier);
    QTRY_COMPARE(answer.texts().size(), 2);
    QApplication::setActiveWindow(w.get());
    QTRY_VERIFY(w->isActiveWindow());
    QTest::keyClick(w.get(), Qt::Key_X, Qt::AltModifier);
    // Alt+X is Exit, which hides the window.
    QTRY_VERIFY(!w->isVisible());
}

void TestFrmMain::startPort_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("storedAfter");
    const QStringList four1{"COM4", "COM1"};
    // A COMn port is stored as its number alone: COM1 is stored as "1".
    QTest::newRow("stored port listed") << "1" << four1 << "COM1"
                                        << "1";
    // A stored port that is not listed falls back to the first listed port, and that port is
    // stored in its place.
    QTest::newRow("stored port gone") << "7" << four1 << "COM4"
                                      << "4";
    QTest::newRow("nothing stored") << QString() << four1 << "COM4"
                                    << "4";
    QTest::newRow("stored 0") << "0" << four1 << "COM4"
                              << "4";
    // With nothing listed, nothing is shown and the stored value is left as it was.
    QTest::newRow("no ports at all") << "3" << QStringList() << QString() << "3";
    // A port that is not named COMn is stored as its full name.
    QTest::newRow("device path") << "/dev/pts/9" << QStringList{"COM4", "/dev/pts/9"}
                                 << "/dev/pts/9"
                                 << "/dev/pts/9";
    QTest::newRow("device name") << "ttyUSB0" << QStringList{"ttyS0", "ttyUSB0"} << "ttyUSB0"
                                 << "ttyUSB0";
}

void TestFrmMain::startPort() {
    QFETCH(QString, stored);
    QFETCH(QStringList, ports);
    QFETCH(QString, shown);
    QFETCH(QString, storedAfter);
    const QString ini = m_dir->filePath(QStringLiteral("mysetup.ini"));
    // Only the null row leaves mysetup.ini unwritten; the "stored 0" row writes "0".
    if (!stored.isNull())
        QVERIFY(IniFile::Write(ini, "language", "comPort", stored));
    m_ports = ports;
    auto w = make();
    QCOMPARE(w->setupPath(), ini);
    QCOMPARE(w->Combo2->count(), ports.size());
    QCOMPARE(w->Combo2->currentText(), shown);
    QCOMPARE(w->configuredPort(), shown);
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), storedAfter);
    // Without a fixed list, the window relists ports every second.
    QVERIFY(w->ReShowComPortTimer->isActive());
    QCOMPARE(w->ReShowComPortTimer->interval(), 1000);
    // InComPorts is true for the shown port, and false when nothing is shown because no port
    // exists.
    QCOMPARE(w->InComPorts(shown), !shown.isEmpty());
    QVERIFY(!w->InComPorts(QStringLiteral("COM99")));
}

void TestFrmMain::fixedPortList() {
    m_fixed = true;
    const QString ini = m_dir->filePath(QStringLiteral("mysetup.ini"));
    QVERIFY(IniFile::Write(ini, "language", "comPort", "7"));
    auto w = make();
    // The fixed list ignores the listing callback and offers COM1 through COM256, selecting the
    // stored number.
    QCOMPARE(w->Combo2->count(), 256);
    QCOMPARE(w->Combo2->itemText(0), QStringLiteral("COM1"));
    QCOMPARE(w->Combo2->itemText(255), QStringLiteral("COM256"));
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("COM7"));
    QVERIFY(!w->ReShowComPortTimer->isActive());
    QVERIFY(m_listedFor.isEmpty());
}

void TestFrmMain::choosingAPortStoresIt() {
    const QString ini = m_dir->filePath(QStringLiteral("mysetup.ini"));
    m_ports = {QStringLiteral("COM4"), QStringLiteral("COM12"), QStringLiteral("/dev/pts/3")};
    auto w = make();
    QCOMPARE(w->configuredPort(), QStringLiteral("COM4"));
    w->Combo2->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to run the window's handler.
    emit w->Combo2->activated(1);
    QCOMPARE(w->configuredPort(), QStringLiteral("COM12"));
    // The choice is stored at once, COM12 as "12".
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), QStringLiteral("12"));
    w->Combo2->setCurrentIndex(2);
    emit w->Combo2->activated(2);
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), QStringLiteral("/dev/pts/3"));
}

void TestFrmMain::typedDevicePath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("stored");
    QTest::newRow("device that exists, Enter") << "/dev/pts/7" << true << "/dev/pts/7"
                                               << "/dev/pts/7";
    QTest::newRow("device that exists, focus moves on") << "/dev/pts/7" << false << "/dev/pts/7"
                                                        << "/dev/pts/7";
    QTest::newRow("listed name") << "COM1" << true << "COM1"
                                 << "1";
    // An unknown path falls back to the first listed port, which is then stored.
    QTest::newRow("no such device") << "/dev/nope" << true << "COM4"
                                    << "4";
    QTest::newRow("nothing") << "" << true << "COM4"
                             << "4";
}

void TestFrmMain::typedDevicePath() {
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    QFETCH(QString, configured);
    QFETCH(QString, stored);
    const QString ini = m_dir->filePath(QStringLiteral("mysetup.ini"));
    // /dev/pts/7 is listed only when it is the configured port, so the combo can offer it only
    // after it is typed.
    m_devices = {QStringLiteral("/dev/pts/7")};
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    QVERIFY(w->Combo2->isEditable());
    QLineEdit *edit = w->Combo2->lineEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    // Clears the edit so only the typed text remains.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    if (pressEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        w->Command3->setFocus();
    // The commit may happen through queued events, so the result is polled.
    QTRY_COMPARE(w->configuredPort(), configured);
    QCOMPARE(w->Combo2->currentText(), configured);
    QVERIFY(w->InComPorts(configured));
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), stored);
    // The refresh keeps what was chosen.
    w->ReShowComPortTimer->stop();
    QVERIFY(QMetaObject::invokeMethod(w.get(), "ReShowComPortTimer_Timer"));
    QCOMPARE(w->configuredPort(), configured);
    QCOMPARE(w->Combo2->currentText(), configured);
}

void TestFrmMain::portForThisRun() {
    // --port: offered and used although no listing shows it, and never stored.
    const QString ini = m_dir->filePath(QStringLiteral("mysetup.ini"));
    QVERIFY(IniFile::Write(ini, "language", "comPort", "1"));
    m_runPort = QStringLiteral("/dev/pts/5");
    auto w = make();
    QCOMPARE(w->configuredPort(), m_runPort);
    QCOMPARE(w->Combo2->currentText(), m_runPort);
    // COM4, COM1 and the run port.
    QCOMPARE(w->Combo2->count(), 3);
    // The stored setting is untouched by the run port.
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), QStringLiteral("1"));
    QVERIFY(QMetaObject::invokeMethod(w.get(), "ReShowComPortTimer_Timer"));
    QCOMPARE(w->configuredPort(), m_runPort);
    QCOMPARE(w->Combo2->currentText(), m_runPort);
    // A port the user picks is stored as before.
    w->Combo2->setCurrentIndex(0);
    emit w->Combo2->activated(0);
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), QStringLiteral("4"));
}

void TestFrmMain::refreshFollowsThePorts() {
    const QString ini = m_dir->filePath(QStringLiteral("mysetup.ini"));
    auto w = make();
    w->Combo2->setCurrentIndex(1);
    emit w->Combo2->activated(1);
    QCOMPARE(w->configuredPort(), QStringLiteral("COM1"));

    // The chosen port is pulled: within a tick the list holds what is left and shows it.
    m_ports = {QStringLiteral("COM4")};
    // Up to five seconds for the one-second timer to relist.
    QTRY_COMPARE_WITH_TIMEOUT(w->Combo2->count(), 1, 5000);
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("COM4"));
    QCOMPARE(w->configuredPort(), QStringLiteral("COM4"));
    // The fallback to COM4 is not stored; the ini keeps the user's COM1.
    QCOMPARE(IniFile::Read(ini, "language", "comPort"), QStringLiteral("1"));

    // A port plugged in is added; the shown one stays.
    m_ports = {QStringLiteral("COM1"), QStringLiteral("COM4")};
    QTRY_COMPARE_WITH_TIMEOUT(w->Combo2->count(), 2, 5000);
    // The new listing adds COM1, but the shown port stays COM4.
    QCOMPARE(w->Combo2->currentText(), QStringLiteral("COM4"));

    // No port at all: nothing shown, nothing configured.
    m_ports.clear();
    QTRY_COMPARE_WITH_TIMEOUT(w->Combo2->count(), 0, 5000);
    // An empty list leaves no selection and no configured port.
    QCOMPARE(w->Combo2->currentIndex(), -1);
    QVERIFY(w->configuredPort().isEmpty());
    // Proves the refresh passed the fallback port COM4 to the listing.
    QVERIFY(m_listedFor.contains(QStringLiteral("COM4")));
}

void TestFrmMain::showAndTakeBack() {
    auto w = make();
    DealerInfo d;
    d.RadioModelText = "MZ-999X";
    d.McuVersion = "01.05";
    d.FwVersion = "VA.FF";
    d.BandCode = 4;
    d.FactoryMode = 1;
    d.BandSet = 0;
    d.AreaCode = "0086";
    d.SerialNumber = "SN1";
    d.ProductDate = "PD";
    d.ManufactureCode = "MC";
    d.UserCode = "UC";
    d.ProgramPassword = "PW";
    d.MaintainDate = "MD";
    d.DealerCode = "DC";
    d.StockDate = "SD";
    // The sell date has a NUL followed by more text; only the part before the NUL is shown and
    // taken back.
    d.SellDate = QStringLiteral("LD") + QChar(0) + QStringLiteral("junk");
    d.Seller = "SE";
    d.Description = QString(96, QLatin1Char('d'));
    w->ShowByData(d);
    QCOMPARE(w->Combo1[0]->count(), 1);
    QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("MZ-999X"));
    QCOMPARE(w->Combo1[1]->currentIndex(), 4);
    QVERIFY(w->Check7->isChecked());
    QVERIFY(!w->Check8->isChecked());
    QCOMPARE(w->Text1[5]->text(), QStringLiteral("01.05"));
    QCOMPARE(w->Text1[13]->text(), QStringLiteral("VA.FF"));
    QCOMPARE(w->Text1[10]->text(), QStringLiteral("LD"));
    QCOMPARE(w->Text1_4->text().size(), 96);

    // The trailing spaces are trimmed when the value is taken back: "New Seller".
    w->Text1[11]->setText(QStringLiteral("New Seller   "));
    w->Text1[5]->setText(QStringLiteral("edited"));
    w->Check8->setChecked(true);
    w->Check7->setChecked(false);
    // Starts from d, so fields the window does not take back keep d's values.
    DealerInfo back = d;
    w->GetDataByShow(back);
    QCOMPARE(back.Seller, QStringLiteral("New Seller"));
    QCOMPARE(back.SellDate, QStringLiteral("LD"));
    QCOMPARE(back.McuVersion, d.McuVersion); // the version boxes are not taken back
    QCOMPARE(back.FwVersion, d.FwVersion);
    // The checkboxes map to 1 when checked and 0 when not.
    QCOMPARE(back.BandSet, 1);
    QCOMPARE(back.FactoryMode, 0);
    QCOMPARE(back.ProgramPassword, QStringLiteral("PW"));
    QCOMPARE(back.Description.size(), 96);
}

void TestFrmMain::unknownBandCode() {
    // A band code outside the list shows no selection, and taking the data back keeps it.
    auto w = make();
    DealerInfo d = w->dealerInfo();
    d.BandCode = 9;
    w->ShowByData(d);
    QCOMPARE(w->Combo1[1]->currentIndex(), -1);
    // Records any message box; an empty record after the call means no band question was asked.
    ModalAnswerer answer;
    w->GetDataByShow(d);
    QCOMPARE(d.BandCode, 9);
    QVERIFY(answer.seen.isEmpty());
}

void TestFrmMain::bandQuestion_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("bandAfter");
    QTest::addColumn<int>("selectionAfter");
    QTest::newRow("OK takes the selection") << 1 << int(QMessageBox::Ok) << 5 << 5;
    QTest::newRow("Cancel keeps the radio's band") << 1 << int(QMessageBox::Cancel) << 1 << 1;
    QTest::newRow("Chinese") << 2 << int(QMessageBox::Cancel) << 1 << 1;
}

void TestFrmMain::bandQuestion() {
    QFETCH(int, language);
    QFETCH(int, button);
    QFETCH(int, bandAfter);
    QFETCH(int, selectionAfter);
    auto w = make(language);
    // Selection 5 differs from the radio's code 1 set below, which raises the overwrite question.
    w->Combo1[1]->setCurrentIndex(5);
    DealerInfo d = w->dealerInfo();
    d.BandCode = 1;
    ModalAnswerer answer;
    // Answers every question with this row's button.
    answer.policy = [button](const QString &) { return QMessageBox::StandardButton(button); };
    w->GetDataByShow(d);
    QCOMPARE(answer.seen.size(), 1);
    QCOMPARE(answer.seen[0].text, language == 2
                                      ? QStringLiteral("频段类型不同。是否覆盖？")
                                      : QStringLiteral("Frequencys is different. Overwrite?"));
    QCOMPARE(answer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answer.seen[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(answer.seen[0].title, QStringLiteral("Talvora_SetO"));
    const QStringList buttons =
        language == 2 ? QStringList{"取消", "确定"} : QStringList{"Cancel", "OK"};
    // The button captions follow the window's language.
    QCOMPARE(answer.seen[0].buttonTexts, buttons);
    QCOMPARE(int(d.BandCode), bandAfter);
    // On Cancel the selection returns to the radio's band.
    QCOMPARE(w->Combo1[1]->currentIndex(), selectionAfter);
}

void TestFrmMain::noBandQuestionWhenEqual() {
    auto w = make();
    DealerInfo d = w->dealerInfo();
    d.BandCode = 2;
    ModalAnswerer answer;
    // With the selection equal to the radio's code 2, no question is asked.
    w->GetDataByShow(d);
    QVERIFY(answer.seen.isEmpty());
    QCOMPARE(d.BandCode, 2);
}

void TestFrmMain::noPortGivesTheOpenMessage_data() {
    captions_data();
}

void TestFrmMain::noPortGivesTheOpenMessage() {
    QFETCH(int, language);
    // No ports means no configured port, so both commands fail at opening.
    m_ports.clear();
    auto w = make(language);
    ModalAnswerer answer;
    w->Command1->click();
    w->Command2->click();
    const QString text = language == 2 ? QStringLiteral("无法打开串口。")
                                       : QStringLiteral("Cannot Open Communication Port.");
    // Each command shows its own message, so the same text appears twice.
    QCOMPARE(answer.texts(), (QStringList{text, text}));
    QCOMPARE(answer.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(answer.seen[0].buttonTexts, QStringList{language == 2 ? "确定" : "OK"});
    // A failed open leaves no transfer running.
    QCOMPARE(w->comm().transferMode(), ModComm::None);
}

void TestFrmMain::silentRadioNamesTheUnansweredRequest_data() {
    captions_data();
}

void TestFrmMain::silentRadioNamesTheUnansweredRequest() {
    QFETCH(int, language);
    // The build's language files, which hold the lines under the tool's own message.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("language"))));
    // Copies the built language files into the temporary program folder, so the window and the
    // Language object below load the same texts.
    for (const QString &file : {QStringLiteral("english.ini"), QStringLiteral("chinese.ini")})
        QVERIFY(QFile::copy(binDir() + QStringLiteral("/language/") + file,
                            m_dir->filePath(QStringLiteral("language/") + file)));
    SetOEnvironment env;
    env.programDir = m_dir->path();
    env.language = language;
    env.fixedPortList = true;
    // One port, also given as the run port, so the window uses COM4.
    env.listPorts = [](const QString &) { return QStringList{QStringLiteral("COM4")}; };
    env.port = QStringLiteral("COM4");
    // Unlike make(), the FakePort's opening is not refused here, so the read gets as far as
    // sending.
    env.makePort = [] { return std::make_unique<FakePort>(); }; // the radio never answers
    env.today = [] { return Today; };
    FrmMain w(env);
    ModalAnswerer answer;
    w.Command1->click(); // the handshake goes out and nothing comes back
    QCOMPARE(w.comm().transferMode(), ModComm::Read);
    // Ticks the comm timer by hand instead of waiting on it, so the unanswered request is reported
    // at once.
    w.comm().timerTick();
    const Language texts(m_dir->path(), language);
    QCOMPARE(answer.texts(),
             QStringList{SetOText::CommunicationError.text(language) + QLatin1Char('\n') +
                         texts.LoadText(6620) + QLatin1Char('\n') + texts.LoadText(6625)});
}

void TestFrmMain::closingStopsTheRefresh() {
    auto w = make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->ReShowComPortTimer->isActive());
    // Exit hides the window and stops the one-second refresh.
    w->Command3->click();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->ReShowComPortTimer->isActive());
}

// A screen reader names every field by its label and every button by its caption.
void TestFrmMain::everyControlHasAName_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("Chinese") << 2;
}

void TestFrmMain::everyControlHasAName() {
    QFETCH(int, language);
    auto w = make(language);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The list returned must be empty; on failure its entries are printed one per line.
    const QStringList unnamed = AccessibleWalk::Unnamed(w.get());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
}

// Generates main, which runs every private slot in order. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
