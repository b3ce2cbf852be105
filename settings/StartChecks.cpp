/*
 * Handles the start-up duties the programs share: scanning arguments for help or version requests,
 * printing the version, and holding back toolkit log messages while the QApplication is built.
 * DisplayGuard installs holdMessage as the message handler and fills g_held. A fatal message ends
 * the process at once after writing NoDisplaySentence. Otherwise the destructor restores the
 * previous handler and replays the held messages to it in their original order.
 */
#include "StartChecks.h"

#include "TalvoraVersion.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
// Owned copies of a message's context, so that the message can be replayed after the handler call
// has returned.
struct Held {
    QtMsgType type;
    QString file;
    QString function;
    QString category;
    int line;
    QString text;
};

// A message handler is a plain function: what it needs lives here, set only while a guard
// is alive (during the QApplication's construction, on the main thread).
const char *g_program = "";
// Empty outside a guard's life; holdMessage then drops non-fatal messages instead of keeping them.
std::optional<QList<Held>> g_held;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    // A fatal message here means the toolkit could not start. The held messages are dropped, and
    // only the sentence reaches standard error.
    if (type == QtFatalMsg) {
        const QByteArray sentence = StartChecks::DisplayGuard::NoDisplaySentence(g_program);
        std::fwrite(sentence.constData(), 1, static_cast<size_t>(sentence.size()), stderr);
        std::fflush(stderr);
        // The toolkit is half made: nothing of it may run any more, not even its clean-up.
        std::_Exit(1);
    }
    if (g_held)
        g_held->append({type, QString::fromUtf8(context.file), QString::fromUtf8(context.function),
                        QString::fromUtf8(context.category), context.line, text});
}

bool matches(const char *arg, const char *a, const char *b) {
    return std::strcmp(arg, a) == 0 || std::strcmp(arg, b) == 0;
}

// A windowed Windows program has no standard output of its own. Started from a console (cmd,
// PowerShell) it answers there; output sent elsewhere (a file, a pipe) stays where it goes.
void answerInParentConsole() {
#ifdef Q_OS_WIN
    // Output already going to a file, a pipe or a console has a known file type and is left as it
    // is.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return;
    // Attaching fails when the parent has no console; stdout and stderr then stay as they were.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}
} // namespace

namespace StartChecks {

Request HelpOrVersion(int argc, char **argv) {
    // The null check on argv[i] stops the scan early if argc overstates the array.
    for (int i = 1; i < argc && argv[i]; ++i) {
        // Arguments after "--" are never read as options, so "-h" there is taken as an ordinary
        // argument.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (matches(argv[i], "--help", "-h")) {
            answerInParentConsole();
            return Request::Help;
        }
        if (matches(argv[i], "--version", "-v")) {
            answerInParentConsole();
            return Request::Version;
        }
    }
    return Request::None;
}

const char *Version() {
    return TALVORA_VERSION;
}

void PrintVersion(const char *program) {
    std::printf("%s %s\n", program, TALVORA_VERSION);
    std::fflush(stdout);
}

QByteArray DisplayGuard::NoDisplaySentence(const char *program) {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray s = QByteArray(program) + ": ";
    // A platform is named but no display variable is set. For example, QT_QPA_PLATFORM=xcb with
    // DISPLAY unset gives the first sentence, quoting "xcb".
    if (!platform.isEmpty() && display.isEmpty() && wayland.isEmpty())
        s += "cannot open a window with the display platform \"" + platform +
             "\"; start it from a desktop session, or run it with QT_QPA_PLATFORM=offscreen "
             "for a window nobody sees.\n";
    else if (display.isEmpty() && wayland.isEmpty())
        s += "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
             "start it from a desktop session, or use talvora-cli on a console.\n";
    else
        s += "cannot connect to the display \"" + (wayland.isEmpty() ? display : wayland) +
             "\"; check that the desktop session is running and that this user may use it "
             "(for example with xhost or the session's own user).\n";
    return s;
}

DisplayGuard::DisplayGuard(const char *program) {
    g_program = program;
    // The list must exist before the handler is installed, or the first messages would be dropped.
    g_held.emplace();
    m_previous = qInstallMessageHandler(holdMessage);
}

DisplayGuard::~DisplayGuard() {
    // The previous handler is restored first, so anything logged during the replay goes straight
    // to it.
    qInstallMessageHandler(m_previous);
    // The list is moved out and g_held reset, which returns the globals to their idle state before
    // replaying.
    const QList<Held> held = std::move(*g_held);
    g_held.reset();
    for (const Held &h : held) {
        const QByteArray file = h.file.toUtf8(), function = h.function.toUtf8(),
                         category = h.category.toUtf8();
        // Empty strings become null pointers again, matching a context that had none.
        const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), h.line,
                                         function.isEmpty() ? nullptr : function.constData(),
                                         category.isEmpty() ? nullptr : category.constData());
        if (m_previous)
            m_previous(h.type, context, h.text);
    }
}

} // namespace StartChecks
