#pragma once

#include <QDialog>
#include <optional>

class ProgramData;
class QLabel;
class QLineEdit;
class QPushButton;

// The programming password the user enters for this run (never saved). The transfer
// compares it, exactly and case-sensitively, with the password the radio holds.
//
// From the menu:           FrmPassWord dlg(data, this); dlg.exec();
// From a transfer, when the radio's password does not match the entered one:
//                          if (auto p = FrmPassWord::ask(data, parent)) <compare *p again>
//                          else <abort the transfer>
//
// The box shows the password entered so far, masked with "*", at most four characters.
// OK stores the box text (cut at a NUL) in data.enteredPassword; Cancel and Escape keep it.
class FrmPassWord : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxLength = 4;

    FrmPassWord(ProgramData &data, QWidget *parent = nullptr);

    // Shows the dialog modally. The password now entered after OK, nullopt after Cancel.
    static std::optional<QString> ask(ProgramData &data, QWidget *parent = nullptr);

    // Whether the dialog got as far as showing the current password.
    bool shown() const { return m_shown; }

    QLineEdit *passwordBox() const { return Text1; }
    QLabel *label() const { return Label1; }
    QPushButton *okButton() const { return CommandOK; }
    QPushButton *cancelButton() const { return CommandCancel; }

private:
    void commit();

    ProgramData &m_data;
    bool m_shown = false;
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
};
