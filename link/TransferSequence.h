#pragma once

#include "Compare.h"
#include "FileHeader.h"
#include "FreData.h"
#include "TransferEngine.h"
#include "TransferUser.h"

#include <functional>

class PortInterface;
class ProgramData;

// One transfer from its start to its result, the same for the window and the command-line
// tool: the port opened, the user's go-ahead, the data encoded for a write or a verify, a
// backup of the data about to be written, the engine run to its end (a write read back when
// the data ask for verified writes), and a backup of what a read brought. The face (the
// progress dialog and message boxes, or the console) is the TransferUser everything the
// engine says is passed on to; how it shows progress and waits for the end is its own.
//
// Backups are files, which this layer does not write: the face keeps them when asked.
class TransferSequence : public TransferUser {
public:
    enum class Kind {
        Read,      // the radio's data taken over
        Write,     // the data written (and read back)
        Verify,    // the radio read back against the data, nothing written
        Compare,   // the radio read, the data left alone
        DealerInfo // the dealer information read
    };
    enum class Backup { Read, Write };

    struct Steps {
        // After the port has opened and before anything is sent (read and write only); false
        // leaves the port closed and nothing sent. None: go ahead.
        std::function<bool(Kind)> confirm;
        // Calls `start`, which sends the first request and returns whether the transfer runs
        // (false: it ended inside, or the port did not open), and returns when the face is
        // done waiting: a window runs its progress dialog until the end, a console its event
        // loop. None: started, not waited for.
        std::function<void(Kind, const std::function<bool()> &start)> run;
        // Keeps the channels and settings as a backup file of that kind; none: no backups.
        std::function<void(Backup, const FileHeader &, const ChannelTable &, int band)> keepBackup;
    };

    // `data` and `face` must outlive the sequence; the port reports to engine().
    TransferSequence(ProgramData &data, PortInterface &port, TransferUser &face, Steps steps = {});
    // The steps may need the engine, which exists only with the sequence.
    void setSteps(Steps steps) { m_steps = std::move(steps); }

    // Runs a transfer of that kind; false when none started (one runs already, the port did
    // not open, the user said no, the data could not be encoded: the face was told why).
    bool Run(Kind kind);
    // What the last Compare read of the radio, once it succeeded.
    const Compare::Side &radioSide() const { return m_radioSide; }

    TransferEngine &engine() { return m_engine; }
    const TransferEngine &engine() const { return m_engine; }

    // TransferUser: passed on to the face; the end keeps the backup of what was read.
    void showMessage(TransferMessage message, const TransferReport &report) override;
    void askRetry(const TransferReport &report) override;
    void askPassword(const QString &current) override;
    bool progressVisible() const override;
    void setProgress(int percent) override;
    void verifyStarted() override;
    void setVerifyProgress(int percent) override;
    void transferEnded(const TransferReport &report) override;

private:
    bool prepare(Kind kind);
    bool start(Kind kind);
    void keep(Backup kind, const FileHeader &header, const ChannelTable &channels, int band);

    ProgramData &m_data;
    TransferUser &m_face;
    Steps m_steps;
    TransferEngine m_engine;
    Kind m_kind = Kind::Read;
    Compare::Side m_radioSide;
};
