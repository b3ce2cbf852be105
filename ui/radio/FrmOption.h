#pragma once

#include "OptionData.h"

#include <QDialog>
#include <array>

class EnterMovesFocus;
class PowerOnCharBox;
class ProgramData;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The function options: the radio-wide settings of OptionData (work mode and memory channel,
// power-on text, volumes, power on/off, tail elimination, time-out, squelch, step, scan
// mode, SQL key and four lock flags).
//
// Use:   FrmOption dlg(data, this); if (dlg.exec() == QDialog::Accepted && dlg.changed()) ...
//
// Every control edits a private working copy; OK copies the whole copy over
// data.option(), Cancel (or Escape) discards it and leaves data.option() byte for byte as it
// was. The dialog sets no modified flag: a committed change shows up through
// ProgramData::IsModified(). Each opening rebuilds captions, lists and the copy, so open a
// new instance each time.
class FrmOption : public QDialog {
    Q_OBJECT
public:
    static constexpr int ComboCount = 16;

    FrmOption(ProgramData &data, QWidget *parent = nullptr);

    // After OK: whether the settings now differ from those the dialog opened with.
    bool changed() const { return m_changed; }

    // The controls, by their index in the form's control arrays (for the tests).
    QComboBox *combo(int i) const { return Combo1[i]; }
    QLabel *label(int i) const { return Label1[i]; }
    PowerOnCharBox *textBox(int i) const { return Text1[i]; }
    QCheckBox *check(int i) const { return Check1[i]; }
    QPushButton *okButton() const { return CommandOK; }
    QPushButton *cancelButton() const { return CommandCancel; }
    const OptionData &workingCopy() const { return m_work; }

private:
    void buildForm();
    void setCaptions();
    void fillLists();
    void showData();
    void applyDisplayModeRule();
    void onComboChanged(int i);
    void onCheckClicked(int i);
    void commit();

    ProgramData &m_data;
    OptionData m_opened; // what OK compares against
    OptionData m_work;
    bool m_loaded = false;
    bool m_changed = false;
    int m_firstRowWidth = 0; // the width of Combo1(12), which the first row shares
    int m_secondWidth = 0;   // the width of Combo1(13)

    std::array<QComboBox *, ComboCount> Combo1{};
    std::array<QLabel *, ComboCount> Label1{};
    std::array<PowerOnCharBox *, 6> Text1{};
    std::array<QCheckBox *, 4> Check1{};
    std::array<QGroupBox *, 6> Frame2{};
    QGroupBox *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    EnterMovesFocus *m_enter = nullptr;
};
