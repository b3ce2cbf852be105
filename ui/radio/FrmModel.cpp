/*
 * Lets the user choose the band of the open document; the model is shown as one fixed, disabled
 * entry. Band list positions map to band codes in runs of eight at the start of each block of
 * sixteen codes. OK runs commit, which asks for confirmation only when the band differs, then
 * calls DocumentFile::ChangeBand and sets m_bandChanged.
 */
#include "FrmModel.h"
#include "DocumentFile.h"

#include "ChannelTableEditor.h"
#include "DialogKit.h"
#include "FileHeader.h"
#include "FormBody.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "ProgramData.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
// Text keys of the form.
constexpr int TextTitle = 2300;
// Keys passed to Language::LoadText for the title and the two labels.
constexpr int TextModel = 2301;
constexpr int TextBand = 2302;
constexpr int LabelGapTwips = 50;
} // namespace

// Position 9 gives 1 * 16 + 1 = 17, and position 7 gives 7; codes 8 to 15 of each block of sixteen
// have no position.
int FrmModel::BandCodeOf(int position) {
    return (position / 8) * 16 + position % 8;
}

// 17 gives (17 - 1) / 2 + 1 = 9; this undoes BandCodeOf only for codes whose remainder by 16 is
// below 8. A code of -1 gives (-1 + 1) / 2 - 1 = -1, which the range check below rejects.
int FrmModel::PositionOf(int bandCode) {
    return (bandCode - bandCode % 16) / 2 + bandCode % 16;
}

FrmModel::FrmModel(ProgramData &data, QWidget *parent) : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("FrmModel"));
    const Language &lang = m_data.language;
    DialogKit::ApplyLanguageFont(this, lang);

    DialogKit::FormBody body(this, LabelGapTwips);
    for (int i = 0; i < 2; ++i) {
        const DialogKit::LabelledList row = body.addList(i);
        Combo1[i] = row.list;
        Label1[i] = row.label;
    }
    const DialogKit::OkCancel ends = body.addOkCancel();
    CommandOK = ends.ok;
    CommandCancel = ends.cancel;
    connect(CommandOK, &QPushButton::clicked, this, &FrmModel::commit);

    setWindowTitle(lang.LoadText(TextTitle));
    Label1[0]->setText(lang.LoadText(TextModel));
    Label1[1]->setText(lang.LoadText(TextBand));
    DialogKit::SetOkCancelTexts(CommandOK, CommandCancel, lang);

    Combo1[0]->addItem(ModelDisplayName(QString::fromLatin1(ModelIdentifier)));
    Combo1[0]->setCurrentIndex(0);
    Combo1[0]->setEnabled(false);
    DialogKit::KeepReadableWhenDisabled(Combo1[0]);
    for (int code = 0; code < Bands::Count; ++code)
        Combo1[1]->addItem(Bands::BandText(code));
    // When the position falls outside the list, the band whose text is bandText is selected
    // instead; if findText finds nothing (-1), std::max picks entry 0.
    const int position = PositionOf(m_data.bandCode);
    if (position >= 0 && position < Combo1[1]->count())
        Combo1[1]->setCurrentIndex(position);
    else // a code without a list entry: the band whose limits are in force
        Combo1[1]->setCurrentIndex(std::max(0, Combo1[1]->findText(m_data.bandText)));
    Combo1[1]->setFocus();
}

// If the user cancels the confirmation, the band stays as it was, but the dialog is still accepted
// and m_bandChanged is left unset.
void FrmModel::commit() {
    const int code = BandCodeOf(Combo1[1]->currentIndex());
    const int language = m_data.language.index();
    if (code != m_data.bandCode &&
        ShowMessageBox(this, m_data.language, QMessageBox::Warning,
                       Msg::BandChangeConfirm.text(language), QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok, QString(),
                       Msg::WarningTitle.text(language)) == QMessageBox::Ok) {
        DocumentFile::ChangeBand(m_data, code);
        m_bandChanged = true;
    }
    accept();
}
