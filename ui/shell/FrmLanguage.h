#pragma once

#include <QDialog>

class Language;
class QComboBox;
class QLabel;
class QPushButton;

// The language choice: OK switches the program's language at once (the main window reloads
// its texts through languageChanged); Cancel changes nothing.
class FrmLanguage : public QDialog {
    Q_OBJECT
public:
    explicit FrmLanguage(Language &language, QWidget *parent = nullptr);

    QComboBox *Combo1 = nullptr;

signals:
    void languageChanged();

private:
    void CommandOK_Click();

    Language &m_language;
    QLabel *Label1 = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
};
