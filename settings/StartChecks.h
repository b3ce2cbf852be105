#pragma once

#include <QtGlobal>

// What every program does before it needs anything of the system: answer --help and
// --version (also without a display), and turn a display that cannot be reached into one
// sentence and exit status 1 instead of the toolkit's abort.
namespace StartChecks {
enum class Request { None, Help, Version };

// --help, -h, --version or -v anywhere before a lone "--" (the first one found counts). A
// windowed Windows program started from a console then writes its answer there.
Request HelpOrVersion(int argc, char **argv);

// "<program> <version>" on standard output, the version being the build's.
void PrintVersion(const char *program);
const char *Version();

// Held while the QApplication is made. Messages the toolkit logs meanwhile are kept back;
// when it gives up (no display, no platform plug-in), they are dropped and the program ends
// with status 1 after one sentence on standard error that says what to do. Otherwise they
// are passed on when the guard ends.
class DisplayGuard {
public:
    explicit DisplayGuard(const char *program);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    // The sentence for the present environment (DISPLAY and WAYLAND_DISPLAY).
    static QByteArray NoDisplaySentence(const char *program);

private:
    QtMessageHandler m_previous;
};
} // namespace StartChecks
