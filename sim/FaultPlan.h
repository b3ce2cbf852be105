#pragma once

#include <QList>
#include <QString>
#include <optional>

// Misbehaviour the simulated radio can be told to show. Exchanges are numbered from 1 in
// the order the radio receives complete requests (retries count as new exchanges); a fault
// without exchange numbers hits every exchange it applies to. The store faults count only
// the units the radio is given by data frames (1 = the first unit written in the run; a
// frame repeated for the same unit keeps its number), so that a test can aim at "the last
// unit" of a write without counting the exchanges around it.
class FaultPlan {
public:
    enum class Kind {
        NoneAnswer,   // nothing but the cable's echo
        BadChecksum,  // a data-frame answer with a wrong checksum
        Short,        // the answer one byte short
        Extra,        // the answer with one byte too many
        Resend,       // a data frame from the PC refused with 0x0A (and not stored)
        SilentEnd,    // "END" taken but not acknowledged
        NoHandshake,  // "PROGRAM" / "WORKSET" not acknowledged
        Vanish,       // the radio and its cable disappear
        Late,         // the answer comes only after the reply time-out has passed
        StoreCorrupt, // a data frame acknowledged, but stored with its first byte altered
        StoreNone,    // a data frame acknowledged, but not stored at all
    };

    struct Fault {
        Kind kind = Kind::NoneAnswer;
        QList<int> exchanges; // empty: every exchange
        bool operator==(const Fault &) const = default;
    };

    // "KIND", "KIND@N" or "KIND@N,M,..." with KIND one of none-answer, bad-checksum, short,
    // extra, resend, silent-end, no-handshake, vanish, late, store-corrupt, store-none;
    // "none" gives no fault.
    static std::optional<QList<Fault>> Parse(const QString &input, QString *error = nullptr);
    static QString KindName(Kind kind);

    void add(const Fault &fault) { m_faults.append(fault); }
    void add(const QList<Fault> &faults) { m_faults.append(faults); }
    void clear() { m_faults.clear(); }
    bool isEmpty() const { return m_faults.isEmpty(); }
    const QList<Fault> &faults() const { return m_faults; }

    bool hits(Kind kind, int exchange) const;

private:
    QList<Fault> m_faults;
};
