// Alt+letter, as a user without a mouse reaches the commands: every menu entry names a
// letter of its own in both languages, the same one in English and Chinese, and typing it on
// the open menu runs the entry. Talvora_SetO's commands are its window's buttons.

#include "ChannelTableEditor.h"
#include "FakePort.h"
#include "FrmMain.h"
#include "MainWindowFixture.h"
#include "MenuCaptions.h"
#include "Mnemonics.h"
#include "frmMain.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

using namespace ShellTestKit;

namespace {
// QKeySequence::mnemonic gives Alt plus the marked letter, or an empty sequence when no letter is
// marked; the key code of its first key is taken as the letter.
QChar LetterOf(const QString &caption) {
    const QKeySequence alt = QKeySequence::mnemonic(caption);
    return alt.isEmpty() ? QChar() : QChar(alt[0].key());
}

// Alt+letter on a window opens its menu or presses its button; on an open menu the letter
// alone runs the entry (with Alt it would be the menu bar's again).
void Type(QWidget *w, QChar letter) {
    const bool menu = qobject_cast<QMenu *>(w);
    // The letter is sent in lower case, as typed without Shift.
    QTest::keyClick(w, letter.toLower().toLatin1(), menu ? Qt::NoModifier : Qt::AltModifier);
}

// Closes popups one at a time until none is active, so each step starts from the bare window.
void CloseMenus() {
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Keeps the visible actions that are not separators, the entries a user can reach.
QList<QAction *> Entries(const QList<QAction *> &actions) {
    QList<QAction *> shown;
    for (QAction *a : actions)
        if (a->isVisible() && !a->isSeparator())
            shown << a;
    return shown;
}

// Every entry of every menu, by name, with the letter it names.
QMap<QString, QChar> Letters(const QList<QAction *> &actions) {
    // Maps object names to letters through submenus, and unlike Entries it keeps hidden entries.
    QMap<QString, QChar> letters;
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        letters.insert(a->objectName(), LetterOf(a->text()));
        if (a->menu())
            letters.insert(Letters(a->menu()->actions()));
    }
    return letters;
}

// What a screen reader would take from the caption: nothing of the Alt letter.
bool ShowsLetter(const QString &text) {
    // Matches any ampersand, or a bracketed capital or digit such as (N), the two forms the letter
    // takes in a caption.
    static const QRegularExpression letter(QStringLiteral("&|\\([A-Z0-9]\\)"));
    return text.contains(letter);
}
} // namespace

class TestAccelerators : public QObject, private MainWindowFixture {
    Q_OBJECT

    // Opens the menus along the path with their letters, as the keyboard does.
    static QMenu *openMenus(QWidget *window, const QList<QAction *> &path) {
        // Alt+letter on the window opens the first menu, and each later letter is typed on the
        // menu just opened; null is returned when a menu does not become visible.
        CloseMenus();
        QApplication::setActiveWindow(window);
        QWidget *typedOn = window;
        for (QAction *step : path) {
            Type(typedOn, LetterOf(step->text()));
            typedOn = step->menu();
            if (!QTest::qWaitFor([typedOn] { return typedOn->isVisible(); }))
                return nullptr;
        }
        return qobject_cast<QMenu *>(typedOn);
    }

    void walkMenu(QWidget *window, const QList<QAction *> &path) {
        // First every entry must have a letter, and no two entries may share one.
        const QList<QAction *> entries = Entries(path.last()->menu()->actions());
        QSet<QChar> letters;
        for (QAction *a : entries) {
            const QChar letter = LetterOf(a->text());
            QVERIFY2(!letter.isNull(), qPrintable(a->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
            letters.insert(letter);
        }
        for (QAction *a : entries) {
            // The path is reopened for each entry because the step before it ended with
            // CloseMenus.
            QMenu *menu = openMenus(window, path);
            QVERIFY2(menu, qPrintable(path.last()->text()));
            QSignalSpy ran(a, &QAction::triggered);
            Type(menu, LetterOf(a->text()));
            // A submenu entry must open its menu, which is then walked in turn. The walk stops at
            // the first failure, since QVERIFY only returns from the inner walkMenu.
            if (a->menu()) {
                QTRY_VERIFY2(a->menu()->isVisible(), qPrintable(a->text()));
                walkMenu(window, path + QList<QAction *>{a});
                if (QTest::currentTestFailed())
                    return;
            } else if (a->isEnabled()) {
                QTRY_VERIFY2(ran.count() == 1, qPrintable(a->text()));
            }
            CloseMenus();
        }
    }

    void walkTalvora(int language) {
        frmMain &w = openWindow({language});
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A step to undo, so that Undo is there to be run too.
        m_data->editor().NewChannelFromRx(5, 440.0);
        QVERIFY(w.action(QStringLiteral("MnuCHUndo"))->isEnabled());
        // Only that the keyboard reaches an entry counts here, not the entry's own work.
        for (QMenu *m : w.menuBar()->findChildren<QMenu *>()) {
            for (QAction *a : m->actions()) {
                // With every receiver cut, entries do no work during the walk while triggered
                // still reaches the spy.
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                QObject::disconnect(a, &QAction::toggled, nullptr, nullptr);
            }
        }

        // The titles on the menu bar need distinct letters too, checked before any menu is walked.
        const QList<QAction *> menus = Entries(w.menuBar()->actions());
        QSet<QChar> letters;
        for (QAction *m : menus) {
            const QChar letter = LetterOf(m->text());
            QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(m->text()));
            letters.insert(letter);
        }
        for (QAction *m : menus) {
            walkMenu(&w, {m});
            if (QTest::currentTestFailed())
                return;
        }
    }

    void walkSetO(int language) {
        SetO::SetOEnvironment env;
        env.programDir = m_folder->path();
        env.language = language;
        env.fixedPortList = true;
        // The port list holds only COM4, and every port made is a FakePort whose open fails.
        env.listPorts = [](const QString &) { return QStringList{QStringLiteral("COM4")}; };
        env.makePort = [] {
            auto port = std::make_unique<FakePort>();
            port->openSucceeds = false;
            return port;
        };
        SetO::FrmMain w(env);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSet<QChar> letters;
        const QList<QPushButton *> buttons = w.findChildren<QPushButton *>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton *b : buttons) {
            const QChar letter = LetterOf(b->text());
            QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(b->text()));
            letters.insert(letter);
            // Each button's handlers are cut once its letter is checked, so a press only emits
            // clicked for the spy.
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        }
        for (QPushButton *b : buttons) {
            QSignalSpy ran(b, &QAbstractButton::clicked);
            // Alt+letter must reach this window, so it is made active before each press.
            QApplication::setActiveWindow(&w);
            Type(&w, LetterOf(b->text()));
            QTRY_COMPARE(ran.count(), 1);
        }
    }

private slots:
    // Closes any open menu and the window after each test function.
    void cleanup() {
        CloseMenus();
        closeWindow();
    }

    // The caption as the menu shows it, and as a listener hears it.
    void captionTakesItsLetter_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("heard");
        const auto row = [](const char *name, const QString &caption, QChar letter,
                            const QString &shown, const QString &heard) {
            QTest::newRow(name) << caption << letter << shown << heard;
        };
        // Latin captions get an ampersand before the letter, a word initial taking precedence over
        // a letter inside a word. Chinese captions get (&X) before any dots or tab. A caption that
        // already marks a letter keeps it, and a null letter changes nothing.
        row("first letter", "New", 'N', "&New", "New");
        row("initial of a later word", "Save As", 'A', "Save &As", "Save As");
        row("inside a word", "Exit", 'X', "E&xit", "Exit");
        row("capital of an abbreviation", "Export PDF...", 'D', "Export P&DF...", "Export PDF...");
        row("shortcut text stays behind", "Save\tCtrl+S", 'S', "&Save\tCtrl+S", "Save\tCtrl+S");
        // A literal ampersand must be doubled, or it would be read as the mark; Plain turns the
        // pair back into one.
        row("ampersand written double", "R&&D", 'D', "R&&&D", "R&D");
        row("ampersand alone", "Ports (COM & LPT)", 'P', "&Ports (COM && LPT)",
            "Ports (COM & LPT)");
        row("Chinese", "新建", 'N', "新建(&N)", "新建");
        row("Chinese with dots", "打开...", 'O', "打开(&O)...", "打开...");
        row("Chinese with Latin letters", "导出 CSV...", 'E', "导出 CSV(&E)...", "导出 CSV...");
        row("Chinese with a shortcut", "保存\tCtrl+S", 'S', "保存(&S)\tCtrl+S", "保存\tCtrl+S");
        row("letter of its own", "T&heme", 'T', "T&heme", "Theme");
        row("Chinese letter of its own", "主题(&H)", 'T', "主题(&H)", "主题");
        row("no letter left", "关于", QChar(), "关于", "关于");
    }
    void captionTakesItsLetter() {
        QFETCH(QString, caption);
        QFETCH(QChar, letter);
        QFETCH(QString, shown);
        QFETCH(QString, heard);
        QCOMPARE(Mnemonics::WithLetter(caption, letter), shown);
        // Plain must remove the mark in either form and leave the rest of the caption as it was.
        QCOMPARE(Mnemonics::Plain(shown), heard);
    }

    void altLetterRunsEveryEntry_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("language");
        for (const char *program : {"Talvora", "Talvora_SetO"}) {
            QTest::addRow("%s English", program) << program << int(Language::English);
            QTest::addRow("%s Chinese", program) << program << int(Language::Chinese);
        }
    }
    void altLetterRunsEveryEntry() {
        QFETCH(QString, program);
        QFETCH(int, language);
        if (program == QLatin1String("Talvora"))
            walkTalvora(language);
        else
            walkSetO(language);
    }

    // A language switch sets every caption anew; the letters come back, the same ones, and
    // nothing a listener hears or a tooltip shows carries them.
    void languageSwitchKeepsTheLetters() {
        frmMain &w = openWindow({Language::English});
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        m_data->editor().NewChannelFromRx(5, 440.0);
        // The English letters by object name are the reference that every later language must
        // match, entry for entry.
        const QMap<QString, QChar> english = Letters(w.menuBar()->actions());
        QCOMPARE(LetterOf(w.action(QStringLiteral("mnuFileSaveAs"))->text()), QChar('A'));
        QCOMPARE(LetterOf(w.action(QStringLiteral("mnuFileExit"))->text()), QChar('X'));

        for (const int language : {int(Language::Chinese), int(Language::English)}) {
            // Switching to Chinese and back to English reloads every caption, and the letters, the
            // entry count and the caption of mnuFileNew must hold each time.
            m_data->language.setIndex(language);
            w.Form_ReLoad();
            const QMap<QString, QChar> now = Letters(w.menuBar()->actions());
            for (auto it = english.cbegin(); it != english.cend(); ++it)
                QVERIFY2(
                    now.value(it.key()) == it.value(),
                    qPrintable(it.key() + QLatin1Char(' ') + it.value() + now.value(it.key())));
            QCOMPARE(now.size(), english.size());
            QCOMPARE(MenuCaption(w.action(QStringLiteral("mnuFileNew"))->text()),
                     m_data->language.LoadText(1001));
            for (QToolBar *bar : {w.toolBar(), w.editBar()}) {
                for (QAction *button : bar->actions()) {
                    if (button->isSeparator())
                        continue;
                    // Toolbar buttons share the actions, yet their accessible names and tooltips
                    // must carry the letter in neither form.
                    const QString name =
                        QAccessible::queryAccessibleInterface(bar->widgetForAction(button))
                            ->text(QAccessible::Name);
                    QVERIFY2(!ShowsLetter(name), qPrintable(name));
                    QVERIFY2(!ShowsLetter(button->toolTip()), qPrintable(button->toolTip()));
                }
            }
        }

        // Undo names the step it undoes, a caption made anew at every edit: the menu gives it
        // its letter again when it opens.
        m_data->language.setIndex(Language::Chinese);
        w.Form_ReLoad();
        // The new edit rewrites Undo's caption; opening the Edit menu must give it the same letter
        // it had in English, and the CHUndo tooltip must stay without one.
        m_data->editor().NewChannelFromRx(9, 441.0);
        QAction *undo = w.action(QStringLiteral("MnuCHUndo"));
        QMenu *edit = openMenus(&w, {w.action(QStringLiteral("MnuCHEdit"))});
        QVERIFY(edit);
        QCOMPARE(LetterOf(undo->text()), english.value(QStringLiteral("MnuCHUndo")));
        QVERIFY2(!ShowsLetter(w.action(QStringLiteral("CHUndo"))->toolTip()),
                 qPrintable(w.action(QStringLiteral("CHUndo"))->toolTip()));
    }
};

QTEST_MAIN(TestAccelerators)
#include "tst_accelerators.moc"
