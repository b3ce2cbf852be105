// talvora-radiosim: a simulated MZ-402T on a pseudo-terminal. Prints the device path the PC
// side opens, then serves transfers until it is stopped (or after one "END" with --once).

#include "PseudoTerminal.h"
#include "RadioPresets.h"
#include "SimulatedRadio.h"
#include "StartChecks.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <poll.h>
#include <unistd.h>

namespace {

// Set only from the signal handler. The stop signals are blocked everywhere except inside ppoll,
// so a signal wakes ppoll with EINTR, and the loop sees the flag at its next check without ever
// having been cut off mid-step.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

using Nanos = long long;
// Nanoseconds on the monotonic clock, so wall-clock changes cannot move the deadlines computed
// from it; for example, 2 s and 5 ns come back as 2000000005.
Nanos now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A request left half-way is forgotten after this much silence (a real radio's receiver
// times out the same way), so a stray byte cannot swallow the next request.
constexpr Nanos PartialRequestGap = 200'000'000;
// A late answer comes this long after its request: past the PC's 300 ms reply time-out,
// typically while the PC's repeated request is outstanding.
constexpr Nanos LateAnswerDelay = 400'000'000;

// Settings the Server reads while it runs: a baud of 0 means answers go out unpaced, and once
// stops the loop after the first "END" has been answered.
struct Options {
    QString link;
    QString dumpPath;
    QString logPath;
    long baud = 0;
    bool once = false;
};

// Command-line mistakes exit with status 2, which keeps them apart from status 1, returned for
// failures while running.
int usage(const QString &message) {
    std::fprintf(stderr, "talvora-radiosim: %s\n", qPrintable(message));
    return 2;
}

// Upper-case byte pairs separated by spaces, e.g. bytes 0xAB 0x01 give "AB 01"; the log lines are
// built from this form.
QString hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

class Server {
public:
    // One byte costs 10 bit times, held in nanoseconds: at 9600 baud 10'000'000'000 / 9600 =
    // 1041666 ns, about 1.04 ms. If the log cannot be opened, only a warning is printed and every
    // later log write is skipped because the file is not open.
    Server(SimulatedRadio &radio, PseudoTerminal &pty, const Options &options)
        : m_radio(radio), m_pty(pty), m_options(options) {
        if (options.baud > 0)
            m_byteTime = 10'000'000'000LL / options.baud;
        if (!options.logPath.isEmpty()) {
            m_log.setFileName(options.logPath);
            if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                std::fprintf(stderr, "talvora-radiosim: cannot write the log %s\n",
                             qPrintable(options.logPath));
        }
    }

    // Each pass waits for input, for output room, or for the nearest deadline, then reads and
    // feeds the radio, expires a stale partial request, releases due late answers and writes what
    // is due. It returns 0 when stopped, when the radio vanishes or after --once, and 1 on a poll
    // or write failure.
    int run() {
        // ppoll installs this empty mask only for the wait, so the blocked stop signals can arrive
        // there and nowhere else.
        sigset_t empty;
        sigemptyset(&empty);
        const int fd = m_pty.masterFd();
        // One read takes at most 4096 bytes; anything beyond stays in the device and is read on
        // the next pass.
        char buffer[4096];
        bool endSeen = false;
        while (!g_stop) {
            pollfd p{fd, POLLIN, 0};
            // Asking for POLLOUT with nothing queued would wake the loop at once on every pass.
            if (!m_queue.empty())
                p.events |= POLLOUT;
            timespec timeout{};
            timespec *timeoutPtr = nullptr;
            const Nanos t = now();
            // -1 means no deadline, which leaves the timeout pointer null so ppoll waits until a
            // descriptor or a signal wakes it.
            Nanos wait = -1;
            // Only paced bytes have a due time to wait for; unpaced bytes rely on POLLOUT alone.
            if (!m_queue.empty() && m_byteTime > 0)
                wait = std::max<Nanos>(0, m_queue.front().due - t);
            if (m_radio.hasPartialRequest()) {
                // A partial request expires 200 ms after the last byte arrived, and already-passed
                // deadlines clamp to 0 so ppoll returns at once.
                const Nanos w = std::max<Nanos>(0, m_lastRx + PartialRequestGap - t);
                wait = wait < 0 ? w : std::min(wait, w);
            }
            if (!m_late.empty()) {
                const Nanos w = std::max<Nanos>(0, m_late.front().due - t);
                wait = wait < 0 ? w : std::min(wait, w);
            }
            // Split for timespec: a wait of 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
            if (wait >= 0) {
                timeout.tv_sec = wait / 1'000'000'000LL;
                timeout.tv_nsec = wait % 1'000'000'000LL;
                timeoutPtr = &timeout;
            }
            // Paced bytes that are not yet due must not make the loop spin on POLLOUT.
            if (m_byteTime > 0 && !m_queue.empty() && m_queue.front().due > t)
                p.events &= ~POLLOUT;
            // Returns at the earliest of readiness, the deadline or a stop signal.
            const int r = ppoll(&p, 1, timeoutPtr, &empty);
            if (r < 0) {
                // Going back to the loop condition is how a stop signal ends the run.
                if (errno == EINTR)
                    continue;
                std::perror("talvora-radiosim: poll");
                return 1;
            }
            if (p.revents & POLLIN) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // Only a positive count is fed to the radio; a zero or failed read feeds nothing.
                if (n > 0) {
                    // Stamped before feeding, so the partial-request gap counts from the arrival
                    // of these bytes.
                    m_lastRx = now();
                    const QByteArray out = m_radio.feed(QByteArray(buffer, int(n)));
                    // Logged before the vanish check, so the exchange that made the radio vanish
                    // still reaches the log.
                    logExchanges();
                    if (m_radio.vanished())
                        return 0; // the cable is pulled: nothing more goes out
                    if (m_radio.endCount() != m_ends) {
                        // On disk before the acknowledgement leaves, so whoever sees the
                        // transfer end finds the memory as the radio holds it.
                        m_ends = m_radio.endCount();
                        dump();
                        endSeen = true;
                    }
                    // Queued only after the dump, in keeping with the ordering the comment above
                    // gives.
                    enqueue(out);
                    const QByteArray late = m_radio.takeLateBytes();
                    // The late bytes are held for 400 ms rather than queued, so they arrive after
                    // the PC has given up on that reply.
                    if (!late.isEmpty())
                        m_late.push_back({late, now() + LateAnswerDelay});
                }
            } else if (p.revents & (POLLHUP | POLLERR)) {
                // Cannot happen while our own slave descriptor is open; do not spin if it does.
                usleep(20000);
            }
            // Checked on every pass, including a pass woken only by the deadline, so the gap is
            // honoured even when nothing more arrives.
            if (m_radio.hasPartialRequest() && now() - m_lastRx >= PartialRequestGap)
                m_radio.dropPartialRequest();
            // Late answers leave in due order, and each one gets its own "late RADIO" log line
            // because it does not appear in the radio's exchange list.
            while (!m_late.empty() && m_late.front().due <= now()) {
                logLine(QStringLiteral("late RADIO %1").arg(hex(m_late.front().bytes)));
                enqueue(m_late.front().bytes);
                m_late.pop_front();
            }
            // Only a write error other than the waiting cases stops the server.
            if (!flush())
                return 1;
            // Waits until every queued byte is written, so the answer to "END" reaches the PC
            // before the slave is released.
            if (endSeen && m_options.once && m_queue.empty()) {
                // Let the PC take the last answer and close the port before the device
                // disappears under it.
                m_pty.releaseSlave();
                m_pty.waitForHangUp(5000);
                return 0;
            }
        }
        return 0;
    }

    // Runs at each "END" and once more from main at exit. QSaveFile writes a temporary file and
    // replaces the target only on commit, so a failed dump leaves the previous file whole. A short
    // write is also counted as a failure.
    void dump() {
        if (m_options.dumpPath.isEmpty())
            return;
        QSaveFile f(m_options.dumpPath);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(m_radio.memory().toByteArray()) != MemoryImage::Size || !f.commit())
            std::fprintf(stderr, "talvora-radiosim: cannot write the dump %s\n",
                         qPrintable(m_options.dumpPath));
    }

private:
    // A byte with the time its last bit leaves the line; unpaced bytes carry the enqueue time, but
    // flush ignores it.
    struct Pending {
        char byte;
        Nanos due;
    };
    // A whole late answer, released into the queue in one piece once it is due.
    struct Late {
        QByteArray bytes;
        Nanos due;
    };

    // Example at 9600 baud (1041666 ns a byte) with the line idle at time t: three bytes fall due
    // at t+1041666, t+2083332 and t+3124998. If earlier bytes keep the line busy past t, the first
    // new byte counts from m_lineFree instead, so answers never overlap.
    void enqueue(const QByteArray &out) {
        Nanos t = now();
        for (char c : out) {
            if (m_byteTime > 0) {
                // The line carries one byte after another: the next byte is complete one
                // byte time after the later of now and the end of the previous byte.
                t = std::max(t, m_lineFree) + m_byteTime;
                m_lineFree = t;
            }
            m_queue.push_back({c, t});
        }
    }

    // Due times rise along the queue, so collecting stops at the first byte not yet due.
    // Everything due goes out in a single write; a short write removes only the n bytes taken, and
    // the rest is retried on a later pass.
    bool flush() {
        const Nanos t = now();
        QByteArray chunk;
        for (const Pending &p : m_queue) {
            if (m_byteTime > 0 && p.due > t)
                break;
            chunk.append(p.byte);
        }
        if (chunk.isEmpty())
            return true;
        const ssize_t n = ::write(m_pty.masterFd(), chunk.constData(), chunk.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR || errno == EIO)
                return true; // the PC is not reading; the bytes wait
            std::perror("talvora-radiosim: write");
            return false;
        }
        // Only the bytes the write accepted leave the queue, in their order.
        m_queue.erase(m_queue.begin(), m_queue.begin() + n);
        return true;
    }

    // Flushed at once, so a reader polling the file, like the tests, sees each line as soon as it
    // is written.
    void logLine(const QString &line) {
        if (!m_log.isOpen())
            return;
        m_log.write(line.toLatin1() + '\n');
        m_log.flush();
    }

    // Exchanges are taken even with no log, so they do not pile up in the radio. Each one gives
    // two lines, "<index> PC <hex>" and "<index> RADIO <hex or ->", with " fault" appended when
    // the exchange was faulted.
    void logExchanges() {
        const auto exchanges = m_radio.takeExchanges();
        if (!m_log.isOpen())
            return;
        for (const auto &e : exchanges) {
            const QString mark = e.faulted ? QStringLiteral(" fault") : QString();
            m_log.write(QStringLiteral("%1 PC %2\n").arg(e.index).arg(hex(e.request)).toLatin1());
            m_log.write(QStringLiteral("%1 RADIO %2%3\n")
                            .arg(e.index)
                            .arg(e.answer.isEmpty() ? QStringLiteral("-") : hex(e.answer), mark)
                            .toLatin1());
        }
        m_log.flush();
    }

    SimulatedRadio &m_radio;
    PseudoTerminal &m_pty;
    // A reference; main's Options outlives the Server.
    const Options &m_options;
    QFile m_log;
    // 0 switches pacing off throughout: no due times, no POLLOUT masking, no deadline for the
    // queue.
    Nanos m_byteTime = 0;
    // End time of the last paced byte queued; it stays 0 while unpaced.
    Nanos m_lineFree = 0;
    Nanos m_lastRx = 0;
    // The radio's END count as last seen; a difference means a new "END" arrived in the bytes just
    // fed.
    int m_ends = 0;
    std::deque<Pending> m_queue;
    std::deque<Late> m_late;
};

} // namespace

int main(int argc, char *argv[]) {
    // A version request is answered before QCoreApplication is built, so it prints without
    // starting the application.
    if (StartChecks::HelpOrVersion(argc, argv) == StartChecks::Request::Version) {
        StartChecks::PrintVersion("talvora-radiosim");
        return 0;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvora-radiosim"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(StartChecks::Version()));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated MZ-402T on a pseudo-terminal. Prints the device path to open, then "
        "answers transfers until stopped."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Each option but --once takes a value named by its third entry; --fault can be given several
    // times, and each value is read through parser.values.
    parser.addOptions({
        {QStringLiteral("model"),
         QStringLiteral("Model text the radio reports (up to 7 characters)."),
         QStringLiteral("text")},
        {QStringLiteral("band"), QStringLiteral("Band code 0..255 (default 2)."),
         QStringLiteral("code")},
        {QStringLiteral("radio-version"),
         QStringLiteral("Data version text the radio reports (default V100)."),
         QStringLiteral("text")},
        {QStringLiteral("password"), QStringLiteral("Programming password (up to 4 characters)."),
         QStringLiteral("text")},
        {QStringLiteral("preset"),
         QStringLiteral("Memory contents: empty, full or few (default full)."),
         QStringLiteral("name")},
        {QStringLiteral("image"), QStringLiteral("Memory contents from a 16384-byte file."),
         QStringLiteral("file")},
        {QStringLiteral("dump"),
         QStringLiteral("Write the memory to this file on \"END\" and at exit."),
         QStringLiteral("file")},
        {QStringLiteral("baud"),
         QStringLiteral("Pace the answers at this rate, 10 bits a byte (0: unpaced)."),
         QStringLiteral("rate")},
        {QStringLiteral("fault"),
         QStringLiteral(
             "Inject a fault: KIND[@N[,M...]], KIND one of none-answer, bad-checksum, "
             "short, extra, resend, silent-end, no-handshake, vanish, late, store-corrupt, "
             "store-none (the store faults count the units written, not exchanges). "
             "Repeatable."),
         QStringLiteral("kind")},
        {QStringLiteral("log"), QStringLiteral("Log one line per request and per answer."),
         QStringLiteral("file")},
        {QStringLiteral("link"), QStringLiteral("Also make this symbolic link to the device."),
         QStringLiteral("path")},
        {QStringLiteral("once"), QStringLiteral("Exit after the first \"END\".")},
    });
    // parse, not process, so a bad option returns status 2 through usage instead of letting the
    // parser end the program.
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    // The simulator takes no positional arguments; the first stray one is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return usage(
            QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    int band = 2;
    if (parser.isSet(QStringLiteral("band"))) {
        bool ok = false;
        band = parser.value(QStringLiteral("band")).toInt(&ok);
        // toInt clears ok for non-numbers, so "x", -1 and 256 are all refused.
        if (!ok || band < 0 || band > 255)
            return usage(QStringLiteral("--band takes a number 0..255"));
    }

    MemoryImage memory;
    // An image keeps its own band unless --band is given, in which case the band is written into
    // the loaded image.
    if (parser.isSet(QStringLiteral("image"))) {
        QFile f(parser.value(QStringLiteral("image")));
        if (!f.open(QIODevice::ReadOnly))
            return usage(QStringLiteral("cannot read %1").arg(f.fileName()));
        if (!memory.fromByteArray(f.readAll()))
            return usage(QStringLiteral("%1 is not a 16384-byte memory image").arg(f.fileName()));
        if (parser.isSet(QStringLiteral("band")))
            RadioPresets::SetBand(memory, band);
    } else {
        // An absent or empty --preset falls back to "full"; ParsePreset refuses any other unknown
        // name.
        const auto preset =
            RadioPresets::ParsePreset(parser.value(QStringLiteral("preset")).isEmpty()
                                          ? QStringLiteral("full")
                                          : parser.value(QStringLiteral("preset")));
        if (!preset)
            return usage(QStringLiteral("--preset takes empty, full or few"));
        memory = RadioPresets::Build(*preset, band);
    }
    if (parser.isSet(QStringLiteral("model"))) {
        // Lengths are counted in Latin-1 bytes, which is the form that is stored.
        const QByteArray model = parser.value(QStringLiteral("model")).toLatin1();
        if (model.size() > 7)
            return usage(QStringLiteral("--model takes up to 7 characters"));
        RadioPresets::SetModel(memory, model);
    }
    if (parser.isSet(QStringLiteral("password"))) {
        const QByteArray pw = parser.value(QStringLiteral("password")).toLatin1();
        if (pw.size() > 4)
            return usage(QStringLiteral("--password takes up to 4 characters"));
        RadioPresets::SetPassword(memory, pw);
    }
    // The data version stays "V100" unless --radio-version replaces it with up to 4 bytes.
    QByteArray version = QByteArrayLiteral("V100");
    if (parser.isSet(QStringLiteral("radio-version"))) {
        version = parser.value(QStringLiteral("radio-version")).toLatin1();
        if (version.size() > 4)
            return usage(QStringLiteral("--radio-version takes up to 4 characters"));
    }

    FaultPlan faults;
    // Each --fault value is parsed on its own, and the first one that fails stops the program with
    // the parser's own message.
    for (const QString &faultText : parser.values(QStringLiteral("fault"))) {
        QString error;
        const auto parsed = FaultPlan::Parse(faultText, &error);
        if (!parsed)
            return usage(error);
        faults.add(*parsed);
    }

    Options options;
    options.link = parser.value(QStringLiteral("link"));
    options.dumpPath = parser.value(QStringLiteral("dump"));
    options.logPath = parser.value(QStringLiteral("log"));
    options.once = parser.isSet(QStringLiteral("once"));
    if (parser.isSet(QStringLiteral("baud"))) {
        bool ok = false;
        options.baud = parser.value(QStringLiteral("baud")).toLong(&ok);
        // 0 is accepted and leaves the answers unpaced.
        if (!ok || options.baud < 0)
            return usage(QStringLiteral("--baud takes a rate (0: unpaced)"));
    }

    // Stop signals interrupt the wait only; everything else runs with them blocked, so a
    // signal can neither cut a dump short nor slip in between the check and the wait.
    std::signal(SIGPIPE, SIG_IGN);
    // No flags are set, so interrupted calls are not restarted; ppoll then returns EINTR and the
    // loop looks at g_stop.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    // Blocked from here on; ppoll's empty mask is the only window in which these signals are
    // delivered.
    sigprocmask(SIG_BLOCK, &block, nullptr);

    PseudoTerminal pty;
    QString error;
    if (!pty.open(&error)) {
        std::fprintf(stderr, "talvora-radiosim: %s\n", qPrintable(error));
        return 1;
    }
    // A stale file or link at that path is removed first, so the new link can be made.
    if (!options.link.isEmpty()) {
        QFile::remove(options.link);
        if (!QFile::link(pty.slavePath(), options.link)) {
            std::fprintf(stderr, "talvora-radiosim: cannot make the link %s\n",
                         qPrintable(options.link));
            return 1;
        }
    }
    // The device path is the first and only line on stdout. It is flushed at once because a pipe
    // would otherwise buffer it while the server loop runs.
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);

    SimulatedRadio radio(memory, version);
    radio.setFaults(faults);
    Server server(radio, pty, options);
    // Whatever ended the run, the memory is dumped once more, the device is closed and the link is
    // removed before the status is returned.
    const int status = server.run();
    server.dump();
    pty.close();
    if (!options.link.isEmpty())
        QFile::remove(options.link);
    return status;
}
