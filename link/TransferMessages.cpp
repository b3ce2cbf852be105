/*
 * Turns a TransferReport into the text and icon a user sees, taking words by key from the
 * Language's texts or, for model, version and band, from the Msg tables. Compose picks the message
 * kind; the closing message goes through ending(), which chooses a key with endingKey and then
 * adds password, mismatch or read-back lines. The Retry question stacks the unanswered request and
 * the cable hint under the no-answer text. DetailLines splits any composed message back into the
 * lines below its first.
 */
#include "TransferMessages.h"

#include "Compare.h"
#include "FileHeader.h"
#include "Language.h"
#include "Messages.h"
#include "SafeTextKeys.h"

#include <QRegularExpression>

namespace {
// Text keys of the language file (section OTHER).
constexpr int TextPortError = 2002;
constexpr int TextNoAnswer = 2003;
constexpr int TextReadDone = 2004;
constexpr int TextWriteDone = 2005;
constexpr int TextReadFailed = 2006;
constexpr int TextWriteFailed = 2007;
constexpr int TextDealerReadFailed = 2008;
constexpr int TextCancelled = 6703;
constexpr int TextWriteCancelled = 6705;
// Which request went unanswered, and what to check.
constexpr int TextNoHandshake = 6620;
constexpr int TextNoIdent = 6621;
constexpr int TextNoPasswordBlock = 6622;
constexpr int TextNoUnitAnswer = 6623;
constexpr int TextNoUnitAck = 6624;
constexpr int TextCheckCable = 6625;
constexpr int TextPasswordDiffers = 6630;
constexpr int TextEnterPassword = 6631;

using Icon = TransferUser::Icon;
using Outcome = TransferReport::Outcome;

// Lines under a message; texts missing from the language file leave no empty line.
QString underneath(const QString &message, const QStringList &details) {
    QString out = message;
    for (const QString &d : details)
        if (!d.isEmpty())
            out += QLatin1Char('\n') + d;
    return out;
}

// The key of the closing message; 0 where the ending says nothing.
int endingKey(const TransferReport &r) {
    const bool success = r.succeeded();
    switch (r.mode) {
    case TransferMode::Read:
        // A successful read that does not adopt (a read to compare with) yields 0, so nothing is
        // shown; a failed one still gets the read-failed text.
        return success ? (r.adopting ? TextReadDone : 0) : TextReadFailed;
    case TransferMode::Verify:
        return success ? 0 : SafeText::CompareRadioFailed;
    case TransferMode::Write:
        return success ? TextWriteDone : TextWriteFailed;
    case TransferMode::DealerRead:
        return success ? 0 : TextDealerReadFailed;
    case TransferMode::None:
        break;
    }
    return 0;
}

std::optional<TransferMessages::Shown> ending(const TransferReport &r, const Language &language) {
    const auto text = [&language](int key) { return language.LoadText(key); };
    // Cancelled is checked before endingKey, so a cancelled compare read, dealer read or verify
    // still gets a message, unlike their successful endings.
    if (r.outcome == Outcome::Cancelled) {
        const bool partWritten = r.mode == TransferMode::Write && r.dataSent;
        return TransferMessages::Shown{text(partWritten ? TextWriteCancelled : TextCancelled),
                                       partWritten ? Icon::Exclamation : Icon::None};
    }
    const int key = endingKey(r);
    if (key == 0)
        return std::nullopt;
    if (r.succeeded())
        return TransferMessages::Shown{text(key), Icon::None};
    QStringList detail;
    // A refused password puts two lines under the failure text: that the passwords differ, and
    // that one should be entered.
    if (r.passwordRefused)
        detail = {text(TextPasswordDiffers), text(TextEnterPassword)};
    QString message = underneath(text(key), detail);
    // A write that was not verified says why: the radio holds something else, or it could
    // not be read back.
    const QStringList places = TransferMessages::MismatchPlaces(r, language);
    // The mismatch list takes precedence: only when no unit differed but the read-back session ran
    // does the read-back-failed line appear. These lines use \r\n while underneath uses \n;
    // DetailLines accepts both.
    if (r.mode == TransferMode::Write && !places.isEmpty())
        message += QStringLiteral("\r\n\r\n") + text(SafeText::VerifyMismatch) +
                   QStringLiteral("\r\n") + places.join(QStringLiteral("\r\n"));
    else if (r.mode == TransferMode::Write && r.readBackRan)
        message += QStringLiteral("\r\n") + text(SafeText::ReadBackFailed);
    return TransferMessages::Shown{message, Icon::None};
}
} // namespace

namespace TransferMessages {

std::optional<Shown> Compose(TransferMessage message, const TransferReport &r,
                             const Language &language) {
    const int lang = language.index();
    switch (message) {
    case TransferMessage::PortError:
        return Shown{underneath(language.LoadText(TextPortError),
                                {DescribePortProblem(r.portProblem, language)}),
                     Icon::None};
    case TransferMessage::EncodeFailed:
        return Shown{QString::fromLatin1(EncodeFailureText(r.encodeFailure)), Icon::None};
    case TransferMessage::ModelMismatch:
        // Both the PC's model identifier and the radio's reported model go through
        // ModelDisplayName, so the two lines are comparable.
        return Shown{Msg::ModelMismatch.text(lang) + QStringLiteral("\r\nPC is ") +
                         ModelDisplayName(QLatin1String(ModelIdentifier)) +
                         QStringLiteral("\r\nRadio is ") + ModelDisplayName(r.radio.model),
                     Icon::None};
    case TransferMessage::VersionMismatch:
        return Shown{Msg::VersionMismatch.text(lang), Icon::None};
    case TransferMessage::BandMismatch:
        return Shown{Msg::BandMismatch.text(lang), Icon::Exclamation};
    case TransferMessage::Ended:
        return ending(r, language);
    }
    return std::nullopt;
}

QString UnansweredText(const TransferReport::Unanswered &u, const Language &language) {
    using Step = TransferReport::Unanswered::Step;
    switch (u.step) {
    case Step::None:
        return QString();
    case Step::Handshake:
        return language.LoadText(TextNoHandshake);
    case Step::Identification:
        return language.LoadText(TextNoIdent);
    case Step::PasswordBlock:
        return language.LoadText(TextNoPasswordBlock);
    case Step::Unit:
    case Step::UnitAck:
        break;
    }
    // Unit and UnitAck share one layout: %1 is the address as four upper-case hex digits, %2 the
    // place and %3 the count; address 0x3D40, place 4 of 18 fills in "3D40", "4" and "18".
    const QString text =
        language.LoadText(u.step == Step::UnitAck ? TextNoUnitAck : TextNoUnitAnswer);
    // A text missing from the language file comes back empty, and is returned before any arg() is
    // applied to it.
    if (text.isEmpty())
        return text;
    return text.arg(QString::number(u.address, 16).toUpper().rightJustified(4, u'0'))
        .arg(u.place)
        .arg(u.count);
}

QString RetryQuestion(const TransferReport &r, const Language &language) {
    // For Step::None UnansweredText is empty, so underneath leaves that line out and the cable
    // hint follows the no-answer text directly.
    return underneath(language.LoadText(TextNoAnswer),
                      {UnansweredText(r.unanswered, language), language.LoadText(TextCheckCable)});
}

QStringList MismatchPlaces(const TransferReport &r, const Language &language) {
    // Without differing units Compare is not called at all, and the empty list makes ending() fall
    // back to the read-back-failed check.
    if (r.differingUnits.isEmpty())
        return {};
    return Compare::DescribeUnits(r.sent, r.held, r.differingUnits, language);
}

QStringList DetailLines(const QString &message) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    // SkipEmptyParts drops the blank line made by "\r\n\r\n", and mid(1) drops the headline, so an
    // empty list means a one-line message.
    return message.split(lineBreak, Qt::SkipEmptyParts).mid(1);
}

} // namespace TransferMessages
