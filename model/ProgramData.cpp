/*
 * Keeps the working header and channel table beside a snapshot of them, so that edits are measured
 * against the last state that was adopted. New, opening a file, saving and reading a radio each
 * end by setting that snapshot. TakeSnapshot copies the current data into it, and
 * RestoreFromSnapshot copies it back and rebuilds the band from it. SetBand keeps the band code,
 * its text and its parsed limits together, and the limits give the receive frequency new channels
 * start on. Whole-data replacements (New, radio read) run inside the lazily created editor's
 * ReplaceData, so each is reported as one change.
 */
#include "ProgramData.h"

#include "ChannelCodec.h"
#include "ChannelTableEditor.h"
#include "DealerLayout.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"

#include <cmath>

// The band is set first, so that the limits exist before any default frequency is derived from
// them.
ProgramData::ProgramData(const QString &programDir) : language(programDir) {
    SetBand(Bands::DefaultCode);
    ResetChannelNumbers(channels);
    ResetChannelNumbers(snapshotChannels);
}

// The copy constructor copies nothing, and the copy assignment keeps the target's own editor, so a
// copied ProgramData never shares an editor and builds its own in editor().
ProgramData::EditorSlot::EditorSlot(const EditorSlot &) {}
ProgramData::EditorSlot::~EditorSlot() = default;

// The method is const but may create the editor, which m_editor being mutable allows; the editor
// is given this object without const because it changes the data.
ChannelTableEditor &ProgramData::editor() const {
    if (!m_editor.editor)
        m_editor.editor = std::make_unique<ChannelTableEditor>(const_cast<ProgramData &>(*this));
    return *m_editor.editor;
}

void ProgramData::SetBand(int code) {
    bandCode = code;
    bandText = Bands::BandText(code);
    // When the band text yields no limits, the previous limits stay in force.
    if (const auto l = Bands::ParseBandLimits(bandText))
        limits = *l;
}

// Midpoint of the receive range, with only the high end rounded; for example, low 400.0 and high
// 470.4 give (470 + 400) / 2 = 435.0.
double ProgramData::DefaultRxFreq() const {
    return (std::round(limits.rxHigh) + limits.rxLow) / 2.0;
}

FileHeader ProgramData::currentHeaderForFile() const {
    // Starting from the current header keeps Option; only model, band and version are overwritten.
    FileHeader h = header;
    h.Model.setText(QString::fromLatin1(ModelIdentifier));
    h.Band = static_cast<std::int16_t>(bandCode);
    h.Version.setText(QString::fromLatin1(DataVersion));
    return h;
}

void ProgramData::TakeSnapshot() {
    // The header itself takes the file form first, so the snapshot and the current header start
    // out identical.
    header = currentHeaderForFile();
    snapshotHeader = header;
    snapshotChannels = channels;
}

void ProgramData::RestoreFromSnapshot() {
    header = snapshotHeader;
    // The band comes from the snapshot header, so the band text and limits follow the restored
    // data.
    SetBand(snapshotHeader.Band);
    channels = snapshotChannels;
}

namespace {
// An empty channel of a damaged file may carry a value that is not a number; it never equals
// itself, which would make a file count as edited the moment it is opened.
bool SameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

bool ProgramData::IsModified() const {
    if (bandCode != snapshotHeader.Band)
        return true;
    for (int i = 0; i < ChannelCount; ++i) {
        const FreData &a = channels[i], &b = snapshotChannels[i];
        if (TrimText(a.ChName.raw()) != TrimText(b.ChName.raw()))
            return true;
        // The DCS high bits are work fields of the encoder and do not count as an edit.
        const bool same = a.ChNo == b.ChNo && a.Used == b.Used && a.ScanAdd == b.ScanAdd &&
                          SameNumber(a.RxFreq, b.RxFreq) && SameNumber(a.Offset, b.Offset) &&
                          a.Bandwidth == b.Bandwidth && a.ShiftDir == b.ShiftDir &&
                          a.Power == b.Power && a.TxBan == b.TxBan && a.Reverse == b.Reverse &&
                          a.RxDcsInv == b.RxDcsInv && a.TxDcsInv == b.TxDcsInv &&
                          a.SqlCon == b.SqlCon && a.Net == b.Net && a.TxToneType == b.TxToneType &&
                          a.RxToneType == b.RxToneType && a.TxCtcss == b.TxCtcss &&
                          a.RxCtcss == b.RxCtcss && a.TxDcs == b.TxDcs && a.RxDcs == b.RxDcs &&
                          a.BusyLock == b.BusyLock;
        if (!same)
            return true;
    }
    const OptionData &a = header.Option, &b = snapshotHeader.Option;
    if (TrimText(a.PowerOnText.raw()) != TrimText(b.PowerOnText.raw()))
        return true;
    const bool same = a.WorkChannel == b.WorkChannel && a.VfoMemA == b.VfoMemA &&
                      a.StepIndex == b.StepIndex && a.KeyBeep == b.KeyBeep &&
                      a.TotIndex == b.TotIndex && a.MicGain == b.MicGain &&
                      a.AutoPowerOff == b.AutoPowerOff && a.SquelchLevel == b.SquelchLevel &&
                      a.SpeakerVolume == b.SpeakerVolume && a.ScanMode == b.ScanMode &&
                      a.DisplayMode == b.DisplayMode && a.PowerOnMode == b.PowerOnMode &&
                      a.TailElimMode == b.TailElimMode && a.TailElimFreq == b.TailElimFreq &&
                      a.VfoMemB == b.VfoMemB && a.SqlKeyFunction == b.SqlKeyFunction &&
                      a.ChannelMenuLock == b.ChannelMenuLock && a.RealTimeSave == b.RealTimeSave &&
                      a.InitAllowed == b.InitAllowed && a.FunctionLock == b.FunctionLock &&
                      a.ScanInfo == b.ScanInfo;
    return !same;
}

void ProgramData::applyChannelDefaults() {
    // Only records 0 and 1 get default contents on the default receive frequency.
    ResetChannelNumbers(channels);
    const double rx = DefaultRxFreq();
    SetDefaultChannel(channels[0], rx);
    SetDefaultChannel(channels[1], rx);
}

// Takes no snapshot; ApplyInitialData must follow, as in ResetToNew, before IsModified means
// anything.
void ProgramData::SetNewDefaults() {
    untitled = true;
    readFromRadio = QDateTime();
    fileName = QStringLiteral("new.dat");
    editor().ClearPasteEnabled();
    header.Model.setText(QString::fromLatin1(ModelIdentifier));
    header.Band = static_cast<std::int16_t>(bandCode);
    header.Version.setText(QString::fromLatin1(DataVersion));
    SetOptionDefaults(header.Option);
    applyChannelDefaults();
}

void ProgramData::ResetToNew(const InitialData &initial) {
    // Both steps run inside one ReplaceData, so New is reported as a single change.
    editor().ReplaceData(DataChange::Kind::New, [this, &initial] {
        SetNewDefaults();
        ApplyInitialData(initial);
    });
}

// Three cases. With no header, the defaults just set become the snapshot. With a header and
// channels, both are adopted as they are. With only a header, it is adopted and the channels are
// reset to defaults.
void ProgramData::ApplyInitialData(const InitialData &initial) {
    if (!initial.header) {
        TakeSnapshot();
        return;
    }
    snapshotHeader = *initial.header;
    // The band chosen for New replaces the band stored in the initial header.
    snapshotHeader.Band = static_cast<std::int16_t>(bandCode);
    if (initial.channels) {
        snapshotChannels = *initial.channels;
        RestoreFromSnapshot();
        return;
    }
    // Restoring also copies the old snapshot channels into the table; applyChannelDefaults then
    // replaces them, and the result is snapshotted.
    RestoreFromSnapshot();
    applyChannelDefaults();
    TakeSnapshot();
}

void ProgramData::AdoptOpenedFile(const FileHeader &fileHeader, const ChannelTable &fileChannels,
                                  const QString &path) {
    // The file's data become the snapshot and are then restored, so a freshly opened file counts
    // as unmodified and its own band is applied.
    snapshotHeader = fileHeader;
    snapshotChannels = fileChannels;
    RestoreFromSnapshot();
    fileName = path;
    untitled = false;
    // fileName and untitled are already updated when fileOpened is emitted.
    emit editor().fileOpened();
    readFromRadio = QDateTime();
}

void ProgramData::MarkSaved(const QString &path) {
    // The saved state becomes the snapshot, so IsModified is false until the next edit.
    TakeSnapshot();
    fileName = path;
    untitled = false;
    readFromRadio = QDateTime();
}

void ProgramData::AdoptRadioImage(int radioBandCode) {
    editor().ReplaceData(DataChange::Kind::Read,
                         [this, radioBandCode] { adoptRadioImage(radioBandCode); });
}

void ProgramData::adoptRadioImage(int radioBandCode) {
    // The band is set before decoding. Model and version are filled in by TakeSnapshot through
    // currentHeaderForFile.
    SetBand(radioBandCode);
    DecodeChannels(image, channels);
    DecodeSettings(image, header.Option);
    dealer = DecodeDealerBlock(image);
    fileName = QStringLiteral("new.dat");
    untitled = true;
    // The data stay untitled "new.dat", but the valid read time lets reports name the read
    // instead.
    readFromRadio = QDateTime::currentDateTime();
    TakeSnapshot();
}
