#pragma once

#include <QDialog>

class ProgramData;
class QComboBox;
class QLabel;
class QPushButton;

// The radio model the program works for, and the choice of its band variant.
//
// Use:   FrmModel dlg(data, this); dlg.exec(); if (dlg.bandChanged()) <redisplay the grid>
//
// Commit any grid cell edit before opening it. OK with another band asks first (the
// clear-frequencies warning); on OK there the band, its text and limits change and all
// channel and option data are reset to the new-file defaults of the new band (as the New
// command does, without its own question). The dialog closes in every case; Cancel, Escape,
// OK on the same band and Cancel in the warning change nothing.
class FrmModel : public QDialog {
    Q_OBJECT
public:
    FrmModel(ProgramData &data, QWidget *parent = nullptr);

    bool bandChanged() const { return m_bandChanged; }

    // Band list position and band code: eight positions to a group of sixteen codes.
    static int BandCodeOf(int position);
    static int PositionOf(int bandCode);

    QComboBox *combo(int i) const { return Combo1[i]; }
    QLabel *label(int i) const { return Label1[i]; }
    QPushButton *okButton() const { return CommandOK; }
    QPushButton *cancelButton() const { return CommandCancel; }

private:
    void commit();

    ProgramData &m_data;
    bool m_bandChanged = false;
    QComboBox *Combo1[2]{};
    QLabel *Label1[2]{};
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
};
