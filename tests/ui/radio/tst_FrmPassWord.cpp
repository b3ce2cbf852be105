/*
 * Tests the password dialog on data from makeData: its captions in each language, a masked box
 * prefilled with the stored password, input capped at four characters, and what reaches
 * enteredPassword. OK or Enter writes the box's text to enteredPassword, while Escape or Cancel
 * leaves the stored value alone. The static ask is driven through ModalAnswer, whose callback runs
 * while the modal dialog is open, so the typing and the button press happen before ask returns.
 */
#include "DialogTestKit.h"
#include "FrmPassWord.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace DialogTestKit;

class TestFrmPassWord : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void maskedAndShowsCurrent();
    void typingIsLimitedToFour_data();
    void typingIsLimitedToFour();
    void okStores();
    void okCutsAtNul();
    void cancelKeeps();
    void askReturnsEnteredOrNothing_data();
    void askReturnsEnteredOrNothing();
};

// Languages 1 and 2 go to makeData as plain ints, and each row pairs one with the exact title and
// label expected.
void TestFrmPassWord::captions_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::newRow("english") << 1 << "Programming Password"
                             << "Password";
    QTest::newRow("chinese") << 2 << "编程密码"
                             << "密码";
}

void TestFrmPassWord::captions() {
    QFETCH(int, language);
    auto data = makeData(language);
    FrmPassWord dlg(*data);
    QCOMPARE(dlg.windowTitle(), FETCHED(QString, title));
    QCOMPARE(dlg.label()->text(), FETCHED(QString, label));
    // shown() must be true right after construction, with no showActive call.
    QVERIFY(dlg.shown());
}

void TestFrmPassWord::maskedAndShowsCurrent() {
    auto data = makeData();
    data->enteredPassword = "Ab1";
    FrmPassWord dlg(*data);
    showActive(&dlg);
    QCOMPARE(dlg.passwordBox()->echoMode(), QLineEdit::Password);
    QCOMPARE(dlg.passwordBox()->text(), QString("Ab1"));
    // displayText gives one asterisk per character, so the three characters of Ab1 show as three
    // asterisks while text() keeps the real value.
    QCOMPARE(dlg.passwordBox()->displayText(), QString("***"));
}

// One row sits at the cap, one runs two over it (secret keeps secr) and one stays under it, so
// characters past the fourth must be dropped.
void TestFrmPassWord::typingIsLimitedToFour_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("four") << "k9Z!"
                          << "k9Z!";
    QTest::newRow("six") << "secret"
                         << "secr";
    QTest::newRow("one") << "x"
                         << "x";
}

void TestFrmPassWord::typingIsLimitedToFour() {
    QFETCH(QString, typed);
    auto data = makeData();
    FrmPassWord dlg(*data);
    showActive(&dlg);
    QTest::keyClicks(dlg.passwordBox(), typed);
    QCOMPARE(dlg.passwordBox()->text(), FETCHED(QString, kept));
    QTest::keyClick(dlg.passwordBox(), Qt::Key_Return); // Enter confirms
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The stored value must equal the capped text, so the cap applies to what is saved and not
    // only to what is shown.
    QCOMPARE(data->enteredPassword, FETCHED(QString, kept));
}

void TestFrmPassWord::okStores() {
    auto data = makeData();
    data->enteredPassword = "old";
    FrmPassWord dlg(*data);
    // The dialog is never shown here, so clicking OK must be enough to store the text.
    dlg.passwordBox()->setText("");
    dlg.okButton()->click();
    QCOMPARE(data->enteredPassword, QString()); // an empty password is a password too
}

void TestFrmPassWord::okCutsAtNul() {
    auto data = makeData();
    FrmPassWord dlg(*data);
    // A QChar(0) inside the text ends it for storing: ab, NUL, c is stored as ab.
    dlg.passwordBox()->setText(QString("ab") + QChar(0) + "c");
    dlg.okButton()->click();
    QCOMPARE(data->enteredPassword, QString("ab"));
}

void TestFrmPassWord::cancelKeeps() {
    auto data = makeData();
    data->enteredPassword = "1234";
    FrmPassWord dlg(*data);
    showActive(&dlg);
    // Backspace and then 9 turn 1234 into 1239 in the box, and Escape must reject the dialog and
    // keep the stored 1234, so edits stay in the widget until they are confirmed.
    QTest::keyClick(dlg.passwordBox(), Qt::Key_Backspace);
    QTest::keyClicks(dlg.passwordBox(), "9");
    QTest::keyClick(dlg.passwordBox(), Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(data->enteredPassword, QString("1234"));
}

// Both rows type the same text, so only the button decides whether it reaches the data.
void TestFrmPassWord::askReturnsEnteredOrNothing_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("typed");
    QTest::newRow("confirmed") << true << "Pw12";
    QTest::newRow("cancelled") << false << "Pw12";
}

void TestFrmPassWord::askReturnsEnteredOrNothing() {
    QFETCH(bool, confirm);
    QFETCH(QString, typed);
    auto data = makeData();
    // The stored pw12 differs in case from the typed Pw12, so the checks can tell the prefill from
    // the answer.
    data->enteredPassword = "pw12";
    // The callback checks the prefill, replaces the text and closes the modal dialog with OK or
    // Cancel.
    ModalAnswer<FrmPassWord> answerer([&](FrmPassWord *dlg) {
        QCOMPARE(dlg->passwordBox()->text(), QString("pw12"));
        dlg->passwordBox()->setText(typed);
        (confirm ? dlg->okButton() : dlg->cancelButton())->click();
    });
    // ask must return the typed text on OK and an empty optional on Cancel, and only OK may change
    // enteredPassword.
    const std::optional<QString> answer = FrmPassWord::ask(*data);
    // done() proves that the callback ran, so the checks inside it took place.
    QVERIFY(answerer.done());
    if (confirm) {
        QCOMPARE(answer, std::optional<QString>(typed));
        QCOMPARE(data->enteredPassword, typed);
    } else {
        QVERIFY(!answer);
        QCOMPARE(data->enteredPassword, QString("pw12"));
    }
}

QTEST_MAIN(TestFrmPassWord)
#include "tst_FrmPassWord.moc"
