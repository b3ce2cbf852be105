#pragma once

#include "Bands.h"
#include "DealerInfo.h"
#include "FileHeader.h"
#include "FreData.h"
#include "Language.h"
#include "MemoryImage.h"
#include "TransferPlan.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class ChannelTableEditor;

// What New starts from for a band besides its defaults: the band's own initial data
// (header and channels), or only the header of another band's, or nothing at all. The
// formats layer reads it from the program folder's Init/ (DocumentFile::ReadInitialData).
struct InitialData {
    std::optional<FileHeader> header;
    std::optional<ChannelTable> channels; // only together with header
};

// Everything the programming application keeps for its whole run, in one explicit object:
// the current data and their snapshot, band, file name, the memory image and transfer
// plan, the language, the configured port and the entered password.
//
// The channel table, the settings and the band are read here and changed through editor()
// (the file and transfer operations below go through it too), so that every change is
// reported as a value with its before and after.
class ProgramData {
public:
    explicit ProgramData(const QString &programDir = QString());

    // A copy (a batch write's own data, for one) gets an editor of its own, with an empty
    // clipboard, when it first asks for one.
    ChannelTableEditor &editor() const;

    QString programDir() const { return language.programDir(); }

    Language language;

    FileHeader header; // header.Option holds the radio-wide settings
    ChannelTable channels{};
    FileHeader snapshotHeader;
    ChannelTable snapshotChannels{};

    int bandCode = Bands::DefaultCode;
    QString bandText;
    BandLimits limits;

    QString fileName = QStringLiteral("new.dat");
    bool untitled = true;
    // When the data came from a radio and have not been saved or replaced since; invalid
    // otherwise. Reports name it instead of "new.dat".
    QDateTime readFromRadio;

    DealerInfo dealer;
    MemoryImage image;
    TransferPlan plan;

    QString enteredPassword;
    QString portName; // "COM3", "ttyUSB0" or a device path; empty for none
    bool testMode = false;
    // Whether a write reads the radio back and compares before it counts as a success. The
    // programs set it from the user's setting (on unless switched off); bare engines that
    // test or measure the write itself leave it off.
    bool verifyWrites = false;
    // The language file the program folder lacked at start (its path); empty when present.
    QString missingLanguageFile;
    // The production export's item check boxes, kept for the run: only channels at start.
    using ExportItems = std::array<std::int16_t, 12>;
    const ExportItems &exportItems() const { return m_exportItems; }
    void SetExportItems(const ExportItems &items) { m_exportItems = items; }

    OptionData &option() { return header.Option; }
    const OptionData &option() const { return header.Option; }

    // Sets band code, band text and the limits parsed from it.
    void SetBand(int code);
    double DefaultRxFreq() const;

    void TakeSnapshot();
    void RestoreFromSnapshot();
    bool IsModified() const;

    // New's defaults, then the initial data given (New without its dialogs).
    void SetNewDefaults();
    void ApplyInitialData(const InitialData &initial);
    // Reported through the editor as one change.
    void ResetToNew(const InitialData &initial);

    // The current data as a file holds them (model, band and version set).
    FileHeader currentHeaderForFile() const;
    // After the data were read from or written to `path`: named after it and, for a read,
    // taken as the unmodified state.
    void AdoptOpenedFile(const FileHeader &header, const ChannelTable &channels,
                         const QString &path);
    void MarkSaved(const QString &path);

    // After a completed read: adopt the radio's band, decode image into records, and count
    // the result as a fresh, unmodified, untitled "new.dat". Reported through the editor as
    // one change.
    void AdoptRadioImage(int radioBandCode);

private:
    void adoptRadioImage(int radioBandCode);

    class EditorSlot {
    public:
        EditorSlot() = default;
        EditorSlot(const EditorSlot &);
        EditorSlot &operator=(const EditorSlot &) { return *this; }
        ~EditorSlot();
        std::unique_ptr<ChannelTableEditor> editor;
    };
    mutable EditorSlot m_editor;
    ExportItems m_exportItems{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    void applyChannelDefaults();
};
