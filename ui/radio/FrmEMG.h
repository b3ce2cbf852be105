#pragma once

#include "DealerInfo.h"

#include <QDialog>
#include <array>

class Language;
class ProgramData;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The radio's embedded identity and dealer information, display only: every field is
// disabled, there is no OK and nothing is stored.
//
// Use (after a successful dealer-information read has decoded the dealer block into
// data.dealer):            FrmEMG dlg(data, this); dlg.exec();
//
// Captions are the program's English/Chinese pairs: language index 1 shows English, any
// other value Chinese. Close and Escape close it; Help does nothing.
class FrmEMG : public QDialog {
    Q_OBJECT
public:
    FrmEMG(ProgramData &data, QWidget *parent = nullptr);
    FrmEMG(const DealerInfo &dealer, const Language &language, QWidget *parent = nullptr);

    // Text1(i), i = 0..12, as shown (Text1(4) is the multi-line description).
    QString fieldText(int i) const;
    QWidget *field(int i) const { return Text1[i]; }
    QComboBox *combo(int i) const { return Combo1[i]; }
    QLabel *label(int i) const { return Label1[i]; }
    QLabel *areaLabel() const { return Label2; }
    QGroupBox *dealerFrame() const { return Frame1; }
    QPushButton *closeButton() const { return CommandClose; }
    QPushButton *helpButton() const { return CommandHelp; }

private:
    void buildForm();
    void setCaptions(int languageIndex);
    void showData(const DealerInfo &dealer);

    std::array<QWidget *, 13> Text1{};
    std::array<QComboBox *, 2> Combo1{};
    std::array<QLabel *, 15> Label1{};
    QLabel *Label2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr;
};
