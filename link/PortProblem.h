#pragma once

#include <QString>
#include <QStringList>

class Language;

// Why a serial port could not be opened, in terms a user can act on. The serial binding
// finds it out when an open fails; the engines and tools show it under their own message.
struct PortProblem {
    enum class Kind {
        None,
        NoPortChosen,
        NoSuchDevice,     // with the ports that exist now
        PermissionDenied, // with the group that owns the device, when it has one
        InUse,
        NotSerial,
        DriverFault, // Windows: the port is known but its driver does not work; the reason
        Other        // with the system's reason
    };
    Kind kind = Kind::None;
    QString port;         // as configured
    QString device;       // the device path opened
    QString group;        // PermissionDenied: the device's group; empty when unknown
    QString reason;       // Other: the system's text
    QStringList existing; // NoSuchDevice: the ports that exist now
    // The next steps in Windows terms (COM numbers, the Device Manager): set where the
    // failure was found, so that either wording can be shown and tested on any system.
#ifdef Q_OS_WIN
    bool windows = true;
#else
    bool windows = false;
#endif
    // The port's adapter is a Prolific PL2303 (USB 067b:2303): adds the note on the
    // counterfeit chips Windows refuses.
    bool prolific2303 = false;
};

// Text keys (section OTHER of the language files): what happened, then what to do.
namespace PortProblemText {
inline constexpr int NoPortChosen = 6600;
inline constexpr int ChoosePort = 6601;
inline constexpr int NoSuchDevice = 6602;
inline constexpr int ExistingPorts = 6603;
inline constexpr int NoPortsExist = 6604;
inline constexpr int PlugInCable = 6605;
inline constexpr int PermissionGroup = 6606;
inline constexpr int JoinGroup = 6607;
inline constexpr int InUse = 6608;
inline constexpr int CloseOther = 6609;
inline constexpr int NotSerial = 6610;
inline constexpr int ChooseCableDevice = 6611;
inline constexpr int OpenFailed = 6612;
inline constexpr int CheckCable = 6613;
inline constexpr int PermissionNoGroup = 6614;
inline constexpr int AskAdministrator = 6615;
// The Windows wording.
inline constexpr int CloseOtherWindows = 6800;
inline constexpr int DriverFault = 6801;
inline constexpr int OpenDeviceManager = 6802;
inline constexpr int FindComNumber = 6803;
inline constexpr int Prolific2303 = 6804;
inline constexpr int Prolific2303Remedy = 6805;
inline constexpr int ChooseComPort = 6806;
} // namespace PortProblemText

// The reason and the next step, one line each, in the language's texts; empty for None.
QString DescribePortProblem(const PortProblem &problem, const Language &language);

// Finds out why opening `device` (configured as `port`) failed, from the device node itself
// and the failure the toolkit reported (`busy`: it reported the device locked or in use;
// `systemReason`: its text). `listed` names the ports that exist now.
PortProblem DiagnosePortOpen(const QString &port, const QString &device, bool busy,
                             const QString &systemReason, const QStringList &listed);
