#pragma once

#include "TransferReport.h"
#include "TransferUser.h"

#include <QString>
#include <QStringList>
#include <optional>

class Language;

// The one place where what a transfer came to becomes the words a user reads: the window's
// message boxes, the command-line tool's error stream and the batch write's reasons are all
// made here, from the engine's report and the language's texts.
namespace TransferMessages {
struct Shown {
    QString text;
    TransferUser::Icon icon = TransferUser::Icon::None;
};

// A message as it is shown; nullopt where the ending has nothing to say (a read to compare
// with, a dealer read, a verify that ran to its end).
std::optional<Shown> Compose(TransferMessage message, const TransferReport &report,
                             const Language &language);
// The Retry question: that the radio did not answer, which request, and what to check.
QString RetryQuestion(const TransferReport &report, const Language &language);
// Which request went unanswered ("the identification", "unit 3D40, 4 of 18"); empty when
// none did.
QString UnansweredText(const TransferReport::Unanswered &unanswered, const Language &language);
// Where a write's read-back differed, one place a line ("channel 9: name", "function
// settings"); empty when it did not.
QStringList MismatchPlaces(const TransferReport &report, const Language &language);
// The lines of a message below its first: why, and what to do.
QStringList DetailLines(const QString &message);
} // namespace TransferMessages
