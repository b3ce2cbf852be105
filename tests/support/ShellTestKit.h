#pragma once

// Shared by the main-window tests: a private program folder, an isolated settings store,
// and a script that answers the modal dialogs the code under test opens, one after another.

#include "BuildFolder.h"
#include "ModalWatch.h"
#include "ProgramData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace ShellTestKit {

// A program folder of its own (language files and initial data copied from the build), so
// a test may write its setup file and markers freely.
class ProgramFolder {
public:
    ProgramFolder() {
        const QString from = binDir();
        QDir().mkpath(path() + QStringLiteral("/language"));
        QDir().mkpath(path() + QStringLiteral("/Init"));
        for (const QString &sub : {QStringLiteral("language"), QStringLiteral("Init")}) {
            const QDir src(from + QLatin1Char('/') + sub);
            for (const QString &f : src.entryList(QDir::Files))
                QFile::copy(src.filePath(f),
                            path() + QLatin1Char('/') + sub + QLatin1Char('/') + f);
        }
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Call before the first QSettings is made: the window placement goes to a private folder.
inline void isolateSettings(QTemporaryDir &dir) {
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
}

// What a modal widget looked like when the script met it.
struct Seen {
    QString type;  // class name
    QString name;  // object name
    QString title; // window title
    QString text;  // a message box's text
    bool expected = true;
};

// Answers modal widgets in order. Each step gets the widget once; a widget already handled
// is left alone until another one becomes active. The progress dialog is not answered (it
// may come and go between two looks; RadioCommands::progressShown reports it). A modal widget
// that arrives with no step left is recorded as unexpected and closed, so that a test fails
// instead of hanging.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget *)>;

    ModalScript &then(Step step) {
        m_steps.push_back(std::move(step));
        return *this;
    }
    // Presses a message box button.
    ModalScript &button(QMessageBox::StandardButton which) {
        return then([which](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY2(box, qPrintable(QStringLiteral("expected a message box, got %1")
                                         .arg(QString::fromLatin1(w->metaObject()->className()))));
            QAbstractButton *b = box->button(which);
            QVERIFY2(b, "the message box lacks the button");
            b->click();
        });
    }
    // Chooses a file in the (non-native) file dialog.
    ModalScript &file(const QString &path) {
        return then([path](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            QVERIFY2(dlg, "expected the file dialog");
            // Typed as a user would: the dialog resolves the name as its own accept does.
            auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY2(edit, "the file dialog has no name box");
            edit->setText(path);
            QMetaObject::invokeMethod(dlg, "accept");
        });
    }
    ModalScript &cancelFile() {
        return then([](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            QVERIFY2(dlg, "expected the file dialog");
            dlg->reject();
        });
    }
    // Leaves the widget up (a progress dialog) and lets `look` inspect it.
    ModalScript &observe(Step look = {}) {
        return then([look](QWidget *w) {
            if (look)
                look(w);
        });
    }

    bool finished() const { return m_steps.empty(); }
    const QList<Seen> &seen() const { return m_seen; }
    QStringList texts() const {
        QStringList t;
        for (const Seen &s : m_seen)
            t << s.text;
        return t;
    }
    int unexpected() const {
        int n = 0;
        for (const Seen &s : m_seen)
            n += s.expected ? 0 : 1;
        return n;
    }

private:
    void poll(QWidget *w) {
        if (w == m_current || w->inherits("FrmProgress"))
            return;
        // A file dialog's own warning is its business; only top-level modal widgets count.
        m_current = w;
        Seen s;
        s.type = QString::fromLatin1(w->metaObject()->className());
        s.name = w->objectName();
        s.title = w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w))
            s.text = box->text();
        if (m_steps.empty()) {
            s.expected = false;
            m_seen << s;
            if (auto *box = qobject_cast<QMessageBox *>(w))
                box->reject();
            else if (auto *dlg = qobject_cast<QDialog *>(w))
                dlg->reject();
            else
                w->close();
            return;
        }
        m_seen << s;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // Outside the timer slot, so a step that opens or ends a nested loop is fine.
        QTimer::singleShot(0, w, [w, step] { step(w); });
    }

    std::deque<Step> m_steps;
    QPointer<QWidget> m_current;
    QList<Seen> m_seen;
    ModalWatch m_watch{[this](QWidget *w) { poll(w); }};
};

} // namespace ShellTestKit
