/*
 * Names and parses fault plans for the simulator. KindNames ties each Kind to its spelling, and
 * both KindName and Parse look it up. Parse reads one entry of the form "name" or "name@n,m" into
 * a list of one element, or returns an empty list for "none". hits reports whether a planned fault
 * applies to a given exchange number.
 */
#include "FaultPlan.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<const char *, FaultPlan::Kind>, 11> KindNames{{
    {"none-answer", FaultPlan::Kind::NoneAnswer},
    {"bad-checksum", FaultPlan::Kind::BadChecksum},
    {"short", FaultPlan::Kind::Short},
    {"extra", FaultPlan::Kind::Extra},
    {"resend", FaultPlan::Kind::Resend},
    {"silent-end", FaultPlan::Kind::SilentEnd},
    {"no-handshake", FaultPlan::Kind::NoHandshake},
    {"vanish", FaultPlan::Kind::Vanish},
    {"late", FaultPlan::Kind::Late},
    {"store-corrupt", FaultPlan::Kind::StoreCorrupt},
    {"store-none", FaultPlan::Kind::StoreNone},
}};
} // namespace

QString FaultPlan::KindName(Kind kind) {
    for (const auto &[name, k] : KindNames)
        if (k == kind)
            return QString::fromLatin1(name);
    // A Kind missing from the table gives an empty name.
    return {};
}

std::optional<QList<FaultPlan::Fault>> FaultPlan::Parse(const QString &input, QString *error) {
    auto fail = [error](const QString &why) -> std::optional<QList<Fault>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString text = input.trimmed();
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // Only the name is lower-cased. For example, "Short@2,5" parses as kind Short at exchanges 2
    // and 5.
    const QString name = (at < 0 ? text : text.left(at)).toLower();
    // "none" means no faults at all. "none@3" goes on instead and fails as unknown, since "none"
    // is not in the table.
    if (name == QLatin1String("none") && at < 0)
        return QList<Fault>{};

    Fault fault;
    bool known = false;
    for (const auto &[n, k] : KindNames) {
        if (name == QLatin1String(n)) {
            fault.kind = k;
            known = true;
        }
    }
    if (!known)
        return fail(QStringLiteral("unknown fault \"%1\"").arg(name));
    if (at >= 0) {
        // Nothing after "@" (as in "short@") or a trailing comma leaves an empty piece, which
        // fails as a bad number.
        const QStringList numbers = text.mid(at + 1).split(QLatin1Char(','));
        for (const QString &n : numbers) {
            bool ok = false;
            const int v = n.trimmed().toInt(&ok);
            // Exchanges count from 1, so 0 and negative numbers are rejected.
            if (!ok || v < 1)
                return fail(QStringLiteral("bad exchange number \"%1\" in \"%2\"").arg(n, input));
            fault.exchanges.append(v);
        }
    }
    return QList<Fault>{fault};
}

bool FaultPlan::hits(Kind kind, int exchange) const {
    for (const Fault &f : m_faults)
        if (f.kind == kind && (f.exchanges.isEmpty() || f.exchanges.contains(exchange)))
            return true;
    return false;
}
