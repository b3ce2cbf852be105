/*
 * Wires the radio commands to a single TransferSequence. The constructor makes the port and the
 * steps the sequence calls back (the confirm box, running with or without a progress dialog, and
 * which backups to keep). It then makes the engine the port's listener and creates the seven menu
 * actions. Each command checks ready() or busy() before it calls Run. A read or write runs inside
 * a modal FrmProgress, whose Cancel leads to stopTransfer. The end of the transfer comes back
 * through GuiTransferUser to transferEnded, which answers an open stop question, closes the
 * progress dialog and updates the host's status.
 */
#include "RadioCommands.h"

#include "AccessTexts.h"
#include "Compare.h"
#include "DialogKit.h"
#include "FleetResult.h"
#include "FrmComSet.h"
#include "FrmCompare.h"
#include "FrmFleet.h"
#include "FrmPassWord.h"
#include "GuiTransferUser.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "ProgramData.h"
#include "SafeTextKeys.h"
#include "SafetySettings.h"
#include "SerialBinding.h"
#include "ShellTextKeys.h"

#include <QAction>
#include <QMessageBox>
#include <cstdio>

namespace {
// transferEnded looks up an open stop question by this object name.
const char *const StopQuestionName = "StopWriteQuestion";
// Text keys of the menu captions, passed to entry.
constexpr int TextDealerInfo = 1028;
constexpr int TextComPort = 1031;
constexpr int TextRead = 1041;
constexpr int TextWrite = 1042;
constexpr int TextPassword = 1043;
} // namespace

RadioCommands::RadioCommands(ProgramData &data, QWidget *window, const SafetySettings &safety,
                             Host host, PortFactory makePort)
    : QObject(window), m_data(data), m_window(window), m_safety(safety), m_host(std::move(host)),
      m_makePort(std::move(makePort)), m_user(std::make_unique<GuiTransferUser>(*this)) {
    // Without a factory, every port is a SerialBinding.
    if (!m_makePort)
        m_makePort = [] {
            return std::unique_ptr<PortInterface>(std::make_unique<SerialBinding>());
        };
    // The main window's own port, made before the sequence so it can be handed to it.
    m_port = m_makePort();

    TransferSequence::Steps steps;
    steps.confirm = [this](TransferSequence::Kind kind) {
        const TextPair &question =
            kind == TransferSequence::Kind::Read ? Msg::ReadConfirm : Msg::WriteConfirm;
        // Only Ok confirms; Cancel or closing the box declines.
        return ShowMessageBox(m_window, m_data.language, QMessageBox::Question,
                              question.text(m_data.language.index()),
                              QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    steps.run = [this](TransferSequence::Kind kind, const std::function<bool()> &start) {
        if (kind == TransferSequence::Kind::DealerInfo)
            start(); // no progress: the dealer information shows when it has been read
        else
            runProgress(kind == TransferSequence::Kind::Write ? FrmProgress::Kind::Write
                                                              : FrmProgress::Kind::Read,
                        start);
    };
    steps.keepBackup = [this](TransferSequence::Backup kind, const FileHeader &header,
                              const ChannelTable &channels, int band) {
        // A backup is kept only when the safety setting for its direction is on.
        if (kind == TransferSequence::Backup::Read && m_safety.backupReads)
            keepBackup(Backups::Kind::Read, header, channels, band);
        else if (kind == TransferSequence::Backup::Write && m_safety.backupWrites)
            keepBackup(Backups::Kind::Write, header, channels, band);
    };
    m_sequence = std::make_unique<TransferSequence>(m_data, *m_port, *m_user, std::move(steps));
    // The engine hears the port; the destructor clears this before it closes the port.
    m_port->setListener(&m_sequence->engine());

    m_actions.read = entry("mnuProRead", TextRead, &RadioCommands::Read);
    m_actions.write = entry("MnuProWrite", TextWrite, &RadioCommands::Write);
    m_actions.writeFleet =
        entry("MnuProWriteFleet", FleetText::MenuEntry, &RadioCommands::WriteFleet);
    m_actions.password = entry("MnuProPassWord", TextPassword, &RadioCommands::Password);
    m_actions.compare =
        entry("MnuProCompare", SafeText::CompareWithRadio, &RadioCommands::CompareWithRadio);
    m_actions.comPort = entry("MnuSetCom", TextComPort, &RadioCommands::ChooseComPort);
    m_actions.dealerInfo = entry("MnuEMg", TextDealerInfo, &RadioCommands::DealerInformation);
}

RadioCommands::~RadioCommands() {
    // A transfer cannot outlive the window (closing is refused while one runs); should the
    // program end regardless, the line is let go without asking the user anything.
    if (m_port) {
        m_port->setListener(nullptr);
        m_port->close();
    }
}

QAction *RadioCommands::entry(const char *name, int key, void (RadioCommands::*command)()) {
    // The caption holds its key until the language pass replaces it.
    auto *a = new QAction(QString::number(key), this);
    a->setObjectName(QString::fromLatin1(name));
    DialogKit::SetTag(a, key);
    connect(a, &QAction::triggered, this, command);
    return a;
}

// Nothing starts while a transfer runs, nor over a cell edit that was refused.
bool RadioCommands::ready() {
    // commitEdit is asked only when nothing runs; a host without it counts as committed.
    return !busy() && (!m_host.commitEdit || m_host.commitEdit());
}

// --- Transfers ----------------------------------------------------------------------------

void RadioCommands::runProgress(FrmProgress::Kind kind, const std::function<bool()> &start) {
    // The starter discards start's bool result; the dialog is parented to the window.
    auto *dlg = new FrmProgress(
        kind, m_data.language.index(), [start] { start(); }, m_window);
    dlg->setCancelCaption(m_data.language.LoadText(DialogKit::CancelKey));
    if (m_host.transferStatus)
        m_host.transferStatus(kind == FrmProgress::Kind::Read ? AccessText::Reading
                                                              : AccessText::Writing);
    // The kind is captured so that a write asks before it stops.
    connect(dlg, &FrmProgress::cancelRequested, this, [this, kind] { stopTransfer(kind); });
    // m_progress is a QPointer, so after the delete below it reads null and later progress calls
    // are dropped.
    m_progress = dlg;
    emit progressShown(dlg);
    // exec blocks until Finish; the transfer starts from the starter inside this loop.
    dlg->exec();
    delete dlg;
}

void RadioCommands::stopTransfer(FrmProgress::Kind kind) {
    TransferEngine &engine = this->engine();
    // Ignored when nothing runs or a stop is already under way, so a repeated Cancel does not ask
    // twice.
    if (!engine.isActive() || engine.stopping())
        return;
    if (kind == FrmProgress::Kind::Write) {
        // A write stopped part-way leaves the radio with part of the new data: asked first.
        // The write goes on meanwhile; should it end first, the question goes with it.
        const int answer = ShowMessageBox(
            m_progress ? static_cast<QWidget *>(m_progress) : m_window, m_data.language,
            QMessageBox::Warning, m_data.language.LoadText(ShellTextKeys::StopWriteQuestion),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
            QString::fromLatin1(StopQuestionName));
        // isActive is checked again because the write may have ended while the box was open;
        // transferEnded also answers the box with No.
        if (answer != QMessageBox::Yes || !engine.isActive())
            return;
    }
    // Cancel is disabled only when the engine accepted the stop.
    if (engine.StopByUser() && m_progress)
        m_progress->setStopping();
}

void RadioCommands::Read() {
    if (!ready())
        return;
    if (m_host.offerSave)
        m_host.offerSave();
    m_sequence->Run(TransferSequence::Kind::Read);
}

void RadioCommands::Write() {
    if (!ready())
        return;
    m_sequence->Run(TransferSequence::Kind::Write);
}

void RadioCommands::WriteFleet() {
    if (!ready())
        return;
    // Kept after its first use: its results stay until its next Start.
    if (!m_fleet)
        m_fleet = new FrmFleet(m_data, m_window, {}, m_makePort);
    m_fleet->exec();
}

void RadioCommands::DealerInformation() {
    // Only busy() is checked here, so no open cell edit is committed first.
    if (busy())
        return;
    m_sequence->Run(TransferSequence::Kind::DealerInfo);
}

void RadioCommands::transferEnded(const TransferReport &report) {
    // Answering No makes stopTransfer's own check return without stopping.
    if (auto *question = m_window->findChild<QMessageBox *>(QString::fromLatin1(StopQuestionName)))
        question->done(QMessageBox::No);
    // m_progress is null for transfers run without a dialog, such as the dealer information.
    if (m_progress)
        m_progress->Finish();
    const bool success = report.succeeded();
    if (m_host.transferStatus) {
        // Modes other than Read and Write leave the status bar as it is.
        if (report.mode == TransferMode::Read)
            m_host.transferStatus(success ? AccessText::ReadDone : AccessText::ReadFailed);
        else if (report.mode == TransferMode::Write)
            m_host.transferStatus(success ? AccessText::WriteDone : AccessText::WriteFailed);
    }
    // The data are shown only after a successful read whose report marks them as adopted.
    if (success && report.mode == TransferMode::Read && report.adopting && m_host.showData)
        m_host.showData();
}

// --- Backups and compare ------------------------------------------------------------------

// A backup that cannot be written never stops the transfer: the status bar says so.
void RadioCommands::keepBackup(Backups::Kind kind, const FileHeader &header,
                               const ChannelTable &channels, int band) {
    // A fresh Backups object serves each call.
    const auto r = Backups().Keep(kind, header, channels, band);
    // The notice stays until a backup succeeds again.
    m_backupNotice.clear();
    if (!r.ok) {
        m_backupNotice = m_data.language.LoadText(SafeText::BackupFailed).arg(r.error);
        // The failure is also written to standard error.
        std::fprintf(stderr, "Talvora: %s\n", qPrintable(m_backupNotice));
    }
    // Called on success and failure alike, so the status bar picks up the notice or its removal.
    if (m_host.statusChanged)
        m_host.statusChanged();
}

// The dialog sets what the radio holds beside the current data.
void RadioCommands::CompareWithRadio() {
    if (!ready())
        return;
    // Nothing is compared when Run returns false or the read did not succeed.
    if (!m_sequence->Run(TransferSequence::Kind::Compare) || !engine().lastReport().succeeded())
        return;
    // The current data are set beside what the radio holds, with the radio side under its own
    // caption.
    FrmCompare dlg(m_data.language, Compare::SideOf(m_data), m_sequence->radioSide(),
                   m_data.language.LoadText(SafeText::RadioSide), m_window);
    dlg.exec();
}

// --- Dialogs ------------------------------------------------------------------------------

void RadioCommands::Password() {
    FrmPassWord dlg(m_data, m_window);
    dlg.exec();
}

void RadioCommands::ChooseComPort() {
    FrmComSet dlg(m_data, m_window);
    dlg.exec();
    // Called whatever the dialog's answer, because the chosen port may have changed.
    if (m_host.statusChanged)
        m_host.statusChanged();
}
