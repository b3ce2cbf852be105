/*
 * Maps each batch outcome to the language-file key that names it, so that the log's reason column
 * and the window can show it.
 */
#include "FleetResult.h"

int FleetResult::TextKey(Outcome outcome) {
    switch (outcome) {
    case Outcome::Written:
        return FleetText::OutcomeWritten;
    case Outcome::PortUnavailable:
        return FleetText::OutcomePortUnavailable;
    case Outcome::NoAnswer:
        return FleetText::OutcomeNoAnswer;
    case Outcome::WrongModel:
        return FleetText::OutcomeWrongModel;
    case Outcome::WrongVersion:
        return FleetText::OutcomeWrongVersion;
    case Outcome::WrongBand:
        return FleetText::OutcomeWrongBand;
    case Outcome::WrongPassword:
        return FleetText::OutcomeWrongPassword;
    case Outcome::PortFailed:
        return FleetText::OutcomePortFailed;
    case Outcome::Cancelled:
        return FleetText::OutcomeCancelled;
    case Outcome::VerifyMismatch:
        return FleetText::OutcomeVerifyMismatch;
    // Stopped uses the station status text instead of an outcome text of its own.
    case Outcome::Stopped:
        return FleetText::StatusStopped;
    // Failed breaks out to the fallback below, which also catches any value outside the listed
    // enumerators.
    case Outcome::Failed:
        break;
    }
    return FleetText::OutcomeFailed;
}
