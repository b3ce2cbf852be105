/*
 * Edits the nine ScanInfo bytes through nine lists; Combo1(3) and Combo1(5) are never built and
 * stay null, which enable skips. m_opened holds the bytes as they were at construction, for
 * changed(). showData copies them into m_scan, which changes only through the handlers and commit.
 * m_showing is true until the constructor ends, so the index-changed handlers stay quiet while
 * showData selects entries and calls them itself in the order it needs. The revert list is rebuilt
 * from a master table each time the priority mode changes, each entry carrying its master position
 * as data.
 */
#include "FrmScan.h"

#include "ChannelTableEditor.h"
#include "DialogKit.h"
#include "FormBody.h"
#include "ProgramData.h"
#include "SettingsTexts.h"
#include "TextHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// Text keys of the form; the labels from the eighth on are numbered from the title's key.
constexpr int TextTitle = 2400;
constexpr int TextScanMode = 2402;
constexpr int TextPriorityChannel = 2403;
constexpr int TextPriority1 = 2404;
constexpr int TextPriority2 = 2405;
constexpr int TextRevertChannel = 2406;
constexpr int LabelGapTwips = 100;
// The controls the form shows, top to bottom; 3 and 5 belong to a hidden design.
constexpr int Shown[] = {0, 1, 2, 4, 6, 7, 8, 9, 10};
} // namespace

FrmScan::FrmScan(ProgramData &data, QWidget *parent)
    : QDialog(parent), m_data(data), m_opened(data.option().ScanInfo) {
    setObjectName(QStringLiteral("FrmScan"));
    DialogKit::ApplyLanguageFont(this, m_data.language);
    buildForm();
    setCaptions();
    fillLists();
    showData();
    // From here on, the three connected lists run their handlers on every change.
    m_showing = false;
}

void FrmScan::buildForm() {
    DialogKit::FormBody body(this, LabelGapTwips);
    for (int i : Shown) {
        const DialogKit::LabelledList row = body.addList(i);
        Combo1[i] = row.list;
        Label1[i] = row.label;
    }
    body.grid()->setColumnStretch(1, 1);
    // Each handler is skipped while showData is selecting entries, because showData calls them by
    // hand.
    connect(Combo1[0], &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            onScanModeChanged();
    });
    connect(Combo1[1], &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            onPriorityModeChanged();
    });
    connect(Combo1[6], &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            onRevertChanged();
    });

    const DialogKit::OkCancel ends = body.addOkCancel();
    CommandOK = ends.ok;
    CommandCancel = ends.cancel;
    connect(CommandOK, &QPushButton::clicked, this, &FrmScan::commit);
}

void FrmScan::setCaptions() {
    const Language &lang = m_data.language;
    setWindowTitle(lang.LoadText(TextTitle));
    Label1[0]->setText(lang.LoadText(TextScanMode));
    Label1[1]->setText(lang.LoadText(TextPriorityChannel));
    Label1[2]->setText(lang.LoadText(TextPriority1));
    Label1[4]->setText(lang.LoadText(TextPriority2));
    Label1[6]->setText(lang.LoadText(TextRevertChannel));
    // Labels 7 to 10 take keys 2407 to 2410.
    for (int i = 7; i <= 10; ++i)
        Label1[i]->setText(lang.LoadText(TextTitle + i));
    DialogKit::SetOkCancelTexts(CommandOK, CommandCancel, lang);
}

void FrmScan::fillLists() {
    const Language &lang = m_data.language;
    Combo1[0]->addItems(SettingsTexts::ScanModeItems(lang));
    Combo1[1]->addItems(SettingsTexts::PriorityModeItems(lang));
    // Kept whole, because buildRevertList picks its entries by master position.
    m_master = SettingsTexts::RevertMasterTable(lang);
    for (int i : {7, 8})
        Combo1[i]->addItems(SettingsTexts::BackScanTimes());
    for (int i : {9, 10})
        Combo1[i]->addItems(SettingsTexts::ResumeDelays());

    // Channel numbers in use, each once, in numeric order (text order would put 10 before 2).
    std::vector<int> numbers;
    // Starts at record 1, so record 0 is never listed. A channel number is taken from a record
    // with Used > 0 when it is not already listed.
    for (int i = 1; i < ChannelCount; ++i) {
        const FreData &rec = m_data.channels[i];
        if (rec.Used > 0 && std::find(numbers.begin(), numbers.end(), rec.ChNo) == numbers.end())
            numbers.push_back(rec.ChNo);
    }
    // For example, numbers found as 10, 2, 1 are listed as 1, 2, 10.
    std::sort(numbers.begin(), numbers.end());
    for (int i : {2, 4}) {
        Combo1[i]->clear();
        for (int n : numbers)
            Combo1[i]->addItem(QString::number(n));
    }
}

void FrmScan::showData() {
    m_scan = m_data.option().ScanInfo;
    DialogKit::SelectPosition(Combo1[0], m_scan[ScanModeSel]);
    onScanModeChanged();
    DialogKit::SelectPosition(Combo1[1], m_scan[PriorityMode]);
    onPriorityModeChanged();
    // Priority channel bytes are stored minus one, so a stored 0 selects "1".
    for (auto [combo, byte] : {std::pair{2, PriorityCh1}, std::pair{4, PriorityCh2}}) {
        if (Combo1[combo]->count() == 0)
            Combo1[combo]->setCurrentIndex(-1);
        else
            DialogKit::SelectText(Combo1[combo], QString::number(m_scan[byte] + 1));
    }
    // Disables the priority channel lists again, since the handler may have enabled them.
    // buildRevertList then enables them by priority mode, and applyScanModeRule finally disables
    // them by scan mode.
    enable(2, 5, false);
    buildRevertList();
    // A stored byte above 7 is read as master position 0. One the mode does not offer falls to the
    // first entry in selectRevert.
    selectRevert(m_scan[RevertChannel] <= 7 ? m_scan[RevertChannel] : 0);
    // Lists 7 to 10 map to bytes 5 to 8; for example, Combo1(9) shows m_scan[7].
    for (int i = 7; i <= 10; ++i)
        DialogKit::SelectPosition(Combo1[i], m_scan[i - 2]);
    applyScanModeRule();
    // The stored bytes stay as they are until OK: a Cancel must not change the data.
}

void FrmScan::enable(int from, int to, bool on) {
    for (int i = from; i <= to; ++i)
        if (Combo1[i])
            Combo1[i]->setEnabled(on);
}

void FrmScan::buildRevertList() {
    // Blocked so that clearing and refilling do not reach onRevertChanged and overwrite the revert
    // byte with an emptied selection.
    const QSignalBlocker quiet(Combo1[6]);
    Combo1[6]->clear();
    const int mode = Combo1[1]->currentIndex();
    // Priority mode 1 enables the first priority channel list, 2 the second and 3 both. Mode 0 or
    // no selection enables none, and only modes 0 to 3 get revert entries.
    switch (mode) {
    case 1:
        enable(2, 3, true);
        break;
    case 2:
        enable(4, 5, true);
        break;
    case 3:
        enable(2, 5, true);
        break;
    default:
        break;
    }
    if (mode < 0 || mode > 3)
        return;
    // Each entry carries its master position, so that equal texts from an incomplete
    // language file cannot be mistaken for one another.
    for (int m : SettingsTexts::RevertOffered(mode))
        Combo1[6]->addItem(m_master[m], m);
}

void FrmScan::applyScanModeRule() {
    // Scan mode 0 disables everything after it. Mode 1 enables everything, then disables the
    // priority channel lists the priority mode leaves unused. Any other scan mode leaves the
    // enabled states as they are.
    switch (Combo1[0]->currentIndex()) {
    case 0:
        enable(1, 12, false);
        break;
    case 1:
        enable(1, 12, true);
        switch (Combo1[1]->currentIndex()) {
        case 0:
            enable(2, 5, false);
            break;
        case 1:
            enable(4, 5, false);
            break;
        case 2:
            enable(2, 3, false);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void FrmScan::onScanModeChanged() {
    applyScanModeRule();
}

void FrmScan::onPriorityModeChanged() {
    buildRevertList();
    applyScanModeRule();
    // Keeps the previous revert choice if the new list offers it, otherwise takes the first entry,
    // and stores whatever ended up selected. If master position 5 is not offered, the byte becomes
    // the first offered position.
    selectRevert(m_scan[RevertChannel]);
    m_scan[RevertChannel] = static_cast<std::uint8_t>(selectedRevert());
}

void FrmScan::onRevertChanged() {
    m_scan[RevertChannel] = static_cast<std::uint8_t>(selectedRevert());
}

void FrmScan::selectRevert(int masterPosition) {
    const QSignalBlocker quiet(Combo1[6]);
    const int i = Combo1[6]->findData(masterPosition);
    // -1 only when the list is empty.
    Combo1[6]->setCurrentIndex(i >= 0 ? i : (Combo1[6]->count() > 0 ? 0 : -1));
}

int FrmScan::selectedRevert() const {
    const QVariant m = Combo1[6]->currentData();
    // An empty list or no selection reads as master position 0.
    return m.isValid() ? m.toInt() : 0;
}

void FrmScan::commit() {
    // max(0, …) turns no selection into 0.
    m_scan[ScanModeSel] = static_cast<std::uint8_t>(std::max(0, Combo1[0]->currentIndex()));
    m_scan[PriorityMode] = static_cast<std::uint8_t>(std::max(0, Combo1[1]->currentIndex()));
    // An empty list (no channel in use) stores channel 1.
    m_scan[PriorityCh1] = static_cast<std::uint8_t>(NumberOr(Combo1[2]->currentText(), 1) - 1);
    m_scan[PriorityCh2] = static_cast<std::uint8_t>(NumberOr(Combo1[4]->currentText(), 1) - 1);
    m_scan[RevertChannel] = static_cast<std::uint8_t>(selectedRevert());
    for (int i = 7; i <= 10; ++i)
        m_scan[i - 2] = static_cast<std::uint8_t>(std::max(0, Combo1[i]->currentIndex()));
    m_changed = m_scan != m_opened;
    // Only ScanInfo is replaced; the other option fields are taken from data.option() as it stands
    // at OK.
    OptionData option = m_data.option();
    option.ScanInfo = m_scan;
    m_data.editor().SetOption(option, DataChange::Kind::ScanSettings);
    accept();
}
