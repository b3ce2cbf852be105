#pragma once

#include "Backups.h"
#include "FrmProgress.h"
#include "TransferSequence.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class FrmFleet;
class GuiTransferUser;
class PortInterface;
class ProgramData;
class QAction;
class QWidget;
struct SafetySettings;

// The commands that talk to the radio: read, write, write to several radios, compare with
// the radio, the dealer information, the programming password and the port. They create and
// own their menu entries (the window places them) and run every transfer through the one
// transfer sequence, with the progress dialog and message boxes as its face.
class RadioCommands : public QObject {
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<PortInterface>()>;
    // What the commands ask of the window they serve.
    struct Host {
        // Commits an open cell editor; false when its text was refused (nothing runs then).
        std::function<bool()> commitEdit;
        // Before a read replaces changed data: the offer to save them first.
        std::function<void()> offerSave;
        // A read has taken over the radio's data: show them.
        std::function<void()> showData;
        // The port or the backup notice changed: the status bar's text.
        std::function<void()> statusChanged;
        // The transfer's state in the status bar (a text key; 0 clears it).
        std::function<void(int key)> transferStatus;
    };
    // The menu entries, by the names the menus have always had.
    struct Actions {
        QAction *read = nullptr;       // "mnuProRead"
        QAction *write = nullptr;      // "MnuProWrite"
        QAction *writeFleet = nullptr; // "MnuProWriteFleet"
        QAction *password = nullptr;   // "MnuProPassWord"
        QAction *compare = nullptr;    // "MnuProCompare"
        QAction *comPort = nullptr;    // "MnuSetCom"
        QAction *dealerInfo = nullptr; // "MnuEMg"
    };
    // `data` and `safety` must outlive the commands; `window` parents their dialogs. Ports
    // come from `makePort` (every transfer and the batch write); by default the system's
    // serial port.
    RadioCommands(ProgramData &data, QWidget *window, const SafetySettings &safety, Host host,
                  PortFactory makePort = {});
    ~RadioCommands() override;

    const Actions &actions() const { return m_actions; }

    void Read();
    void Write();
    // The current data to the radios on several ports.
    void WriteFleet();
    // Reads the radio as a read does, but leaves the current data alone, and shows the
    // differences.
    void CompareWithRadio();
    void DealerInformation();
    void Password();
    void ChooseComPort();

    TransferEngine &engine() const { return m_sequence->engine(); }
    bool busy() const { return engine().isActive(); }
    ProgramData &data() const { return m_data; }
    QWidget *window() const { return m_window; }
    // The progress dialog while a read or a write runs.
    FrmProgress *progressDialog() const { return m_progress; }
    // A backup that could not be written, for the status bar; empty once one succeeds again.
    const QString &backupNotice() const { return m_backupNotice; }

    // The end of a transfer, from its face: the progress closes and the data are shown.
    void transferEnded(const TransferReport &report);

signals:
    // A read or write is about to show its progress dialog.
    void progressShown(FrmProgress *dialog);

private:
    QAction *entry(const char *name, int key, void (RadioCommands::*command)());
    bool ready();
    void runProgress(FrmProgress::Kind kind, const std::function<bool()> &start);
    // Cancel in the progress dialog: a write asks first.
    void stopTransfer(FrmProgress::Kind kind);
    void keepBackup(Backups::Kind kind, const FileHeader &header, const ChannelTable &channels,
                    int band);

    ProgramData &m_data;
    QWidget *m_window;
    const SafetySettings &m_safety;
    Host m_host;
    PortFactory m_makePort;
    Actions m_actions;
    // Declared so that the port goes first and the engine it reports to is still there.
    std::unique_ptr<GuiTransferUser> m_user;
    std::unique_ptr<TransferSequence> m_sequence;
    std::unique_ptr<PortInterface> m_port;
    QPointer<FrmProgress> m_progress;
    FrmFleet *m_fleet = nullptr; // made on first use, kept for its results
    QString m_backupNotice;
};
