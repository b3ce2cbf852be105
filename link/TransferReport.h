#pragma once

#include "MemoryImage.h"
#include "PortProblem.h"
#include "WriteImage.h"

#include <QList>
#include <QString>

// The transfers of the programming application.
enum class TransferMode : int { None = 0, Read = 1, Write = 2, DealerRead = 3, Verify = 4 };

// What the last transfer came to, as data. The engine fills it in as the transfer goes; the
// words a user reads are made from it in one place (TransferMessages), so that the window,
// the command-line tool and the batch write say the same.
struct TransferReport {
    enum class Outcome { None, Succeeded, Failed, Cancelled };

    struct RadioIdentity {
        QString model;
        int bandCode = 0;
        QString bandText;
        QString version;
    };

    // The request that used up its budget; Step::None when none has.
    struct Unanswered {
        enum class Step { None, Handshake, Identification, PasswordBlock, Unit, UnitAck };
        Step step = Step::None;
        int address = 0; // Unit and UnitAck: the unit, and its place among the pass's
        int place = 0;   // units (from 1) of
        int count = 0;   // this many
    };

    TransferMode mode = TransferMode::None;
    Outcome outcome = Outcome::None;
    // A read that takes over what it read; false for a read to compare with.
    bool adopting = true;
    // A data frame of this write has gone to the radio: stopped now, it holds part of it.
    bool dataSent = false;
    // The read-back session of a write began.
    bool readBackRan = false;
    // Why the port could not be opened (Kind::None: it took no bytes or gave no reason).
    PortProblem portProblem;
    EncodeFailure encodeFailure = EncodeFailure::None;
    RadioIdentity radio;
    Unanswered unanswered;
    // The radio's programming password differs from the one entered.
    bool passwordRefused = false;
    // After a write's read-back: the units whose bytes differ, with what was sent and what
    // the radio holds, from which the places and fields that differ are named.
    QList<int> differingUnits;
    MemoryImage sent;
    MemoryImage held;

    bool succeeded() const { return outcome == Outcome::Succeeded; }
};

// The messages a transfer shows, named by what they are about; their words depend on the
// report they come with.
enum class TransferMessage {
    PortError,       // the port would not open, or would not take the handshake
    EncodeFailed,    // the data could not be encoded for the radio
    ModelMismatch,   // the radio is another model
    VersionMismatch, // the radio has another version
    BandMismatch,    // a write to a radio of another band
    Ended            // the closing message of a transfer (none for some endings)
};
