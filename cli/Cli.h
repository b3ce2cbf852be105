#pragma once

#include "Backups.h"
#include "Compare.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>

class Language;
class PortInterface;
class ProgramData;
struct Report;
class PortListener;
class QTextStream;

// talvora-cli: reads and writes a radio with the same transfer engine as the GUI, and
// converts between data files and memory images, and shows a data file as a report (text,
// HTML or PDF; a PDF needs a QGuiApplication, which main() makes for --pdf only). run()
// returns the exit status: 0 only on success; every failure prints the text the GUI would
// show.
class Cli {
public:
    struct Console {
        QTextStream *out = nullptr;
        QTextStream *err = nullptr;
        QTextStream *in = nullptr;
        bool outIsTerminal = false;
        bool inIsTerminal = false;
    };
    // Makes the serial port a transfer uses, reporting to the given listener.
    using PortFactory = std::function<std::unique_ptr<PortInterface>()>;

    // diff and verify: Success the same, Failure different, Unreadable nothing to compare.
    // RowsRefused: an import took some rows of a channel list but not all (with --strict it
    // then wrote nothing). Interrupted: the user stopped a transfer (Ctrl+C), the status a
    // shell gives SIGINT.
    enum Status {
        Success = 0,
        Failure = 1,
        UsageError = 2,
        Unreadable = 2,
        RowsRefused = 3,
        Interrupted = 130
    };

    Cli(const Console &console, PortFactory portFactory);

    // arguments[0] is the program name. A QCoreApplication must exist.
    int run(const QStringList &arguments);

    // The folder of the program's data: --home, else $TALVORA_HOME, else the folder of the
    // executable when it holds the data, else the installed data folder beside it.
    static QString ProgramFolder(const QString &homeOption);

    // The command line as read, and one command of the table below.
    struct Options;
    struct Command;
    // Every command in the order --help lists them. A new command is one entry and its
    // handler.
    static std::span<const Command> Commands();
    static QString UsageText();

private:
    int usage(const QString &message);
    // read, verify, info and a write to one radio.
    int transfer(const Options &o);
    int write(const Options &o);
    // A write to several ports side by side, or one after another with --repeat.
    int fleetWrite(const Options &o);
    int encode(const Options &o);
    int decode(const Options &o);
    int show(const Options &o);
    int ports(const Options &o);
    int exportCsv(const Options &o);
    int importCsv(const Options &o);
    int diff(const Options &o);
    int printDifferences(const Compare::Side &a, const Compare::Side &b, const Options &o);
    void keepBackup(Backups::Kind kind, const FileHeader &header, const ChannelTable &channels,
                    int band, const Language &language);
    int report(const Options &o);
    Report buildReport(const ProgramData &data, const Options &o) const;
    bool confirm(const QString &question, const Options &o);
    void error(const QString &text);

    Console m_console;
    PortFactory m_portFactory;
};
