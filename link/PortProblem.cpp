/*
 * Turns a failed serial open into a PortProblem, and a PortProblem into text a user can act on. On
 * Unix, DiagnosePortOpen inspects the device node with stat, access and a trial open to choose the
 * Kind. On other systems it only compares the port against the listed ports. DescribePortProblem
 * looks up the language texts for that Kind, fills in the port, group or system reason, and joins
 * the lines that are not empty. The windows flag picks the wording of the next step, and
 * prolific2303 adds two lines at the end.
 */
#include "PortProblem.h"

#include "Language.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {
// One line each; a text missing from the language file leaves no empty line.
QString lines(const QStringList &texts) {
    QStringList present;
    for (const QString &t : texts)
        if (!t.isEmpty())
            present << t;
    return present.join(QLatin1Char('\n'));
}

#ifdef Q_OS_UNIX
QString groupName(gid_t gid) {
    long size = sysconf(_SC_GETGR_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit; a 16384-byte buffer is used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    group g{};
    group *found = nullptr;
    // If the lookup fails or the gid has no group entry, the number itself is shown as the group.
    if (getgrgid_r(gid, &g, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString::number(gid);
    return QString::fromLocal8Bit(found->gr_name);
}
#endif
} // namespace

QString DescribePortProblem(const PortProblem &p, const Language &language) {
    namespace T = PortProblemText;
    // A missing text stays missing rather than showing its bare placeholders.
    auto text = [&](int key, const QStringList &args = {}) {
        QString t = language.LoadText(key);
        if (t.isEmpty())
            return t;
        // Each arg call fills the lowest-numbered placeholder still left, so the order of args
        // follows %1, %2, for example {shown, p.group}.
        for (const QString &a : args)
            t = t.arg(a);
        return t;
    };
    // The configured name is shown when there is one; the device path is used only when that name
    // is empty.
    const QString shown = p.port.isEmpty() ? p.device : p.port;
    QStringList said;
    switch (p.kind) {
    case PortProblem::Kind::None:
        return QString();
    case PortProblem::Kind::NoPortChosen:
        said = {text(T::NoPortChosen), text(T::ChoosePort)};
        break;
    case PortProblem::Kind::NoSuchDevice:
        said = {text(T::NoSuchDevice, {shown}),
                p.existing.isEmpty()
                    ? text(T::NoPortsExist)
                    : text(T::ExistingPorts, {p.existing.join(QStringLiteral(", "))}),
                text(p.windows ? T::FindComNumber : T::PlugInCable)};
        break;
    case PortProblem::Kind::PermissionDenied:
        if (p.group.isEmpty())
            said = {text(T::PermissionNoGroup, {shown}), text(T::AskAdministrator)};
        else
            said = {text(T::PermissionGroup, {shown, p.group}), text(T::JoinGroup, {p.group})};
        break;
    case PortProblem::Kind::InUse:
        said = {text(T::InUse, {shown}), text(p.windows ? T::CloseOtherWindows : T::CloseOther)};
        break;
    case PortProblem::Kind::NotSerial:
        said = {text(T::NotSerial, {shown}),
                text(p.windows ? T::ChooseComPort : T::ChooseCableDevice)};
        break;
    case PortProblem::Kind::DriverFault:
        said = {text(T::DriverFault, {shown, p.reason}), text(T::OpenDeviceManager)};
        break;
    case PortProblem::Kind::Other:
        said = {text(T::OpenFailed, {shown, p.reason}), text(T::CheckCable)};
        break;
    }
    // The adapter note follows every Kind except None, which has already returned.
    if (p.prolific2303)
        said << text(T::Prolific2303) << text(T::Prolific2303Remedy);
    return lines(said);
}

PortProblem DiagnosePortOpen(const QString &port, const QString &device, bool busy,
                             const QString &systemReason, const QStringList &listed) {
    PortProblem p;
    p.port = port;
    p.device = device;
    p.reason = systemReason;
    // A blank port name or an empty device path stops here, before any system call.
    if (port.trimmed().isEmpty() || device.isEmpty()) {
        p.kind = PortProblem::Kind::NoPortChosen;
        return p;
    }
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        // EACCES from stat means a directory on the path cannot be searched, so this is reported
        // as permission rather than as a missing device.
        if (errno == EACCES) {
            p.kind = PortProblem::Kind::PermissionDenied;
            return p;
        }
        p.kind = PortProblem::Kind::NoSuchDevice;
        p.existing = listed;
        return p;
    }
    if (!S_ISCHR(st.st_mode)) {
        p.kind = PortProblem::Kind::NotSerial;
        return p;
    }
    // An access failure with any errno other than EACCES falls through to the trial open.
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
        p.kind = PortProblem::Kind::PermissionDenied;
        // A device that belongs to a group a user may join (dialout, uucp, tty) is the
        // usual case; root's own group is none a user joins.
        if (st.st_gid != 0)
            p.group = groupName(st.st_gid);
        return p;
    }
    // Opening it again tells a terminal from any other character device and an exclusive
    // or locked line from a free one; nothing is written and it is closed at once.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY gives InUse, EACCES or EPERM gives PermissionDenied without a group, and any other
    // errno gives Other with the toolkit's reason.
    if (fd < 0) {
        if (errno == EBUSY)
            p.kind = PortProblem::Kind::InUse;
        else if (errno == EACCES || errno == EPERM)
            p.kind = PortProblem::Kind::PermissionDenied;
        else
            p.kind = PortProblem::Kind::Other;
        return p;
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    // Once the node opens as a terminal, the node itself is usable, so the toolkit's busy report
    // decides between InUse and Other.
    if (!terminal)
        p.kind = PortProblem::Kind::NotSerial;
    else
        p.kind = busy ? PortProblem::Kind::InUse : PortProblem::Kind::Other;
    return p;
#else
    // The match ignores case, so a configured "com3" is found among listed "COM3".
    if (!listed.contains(port, Qt::CaseInsensitive)) {
        p.kind = PortProblem::Kind::NoSuchDevice;
        p.existing = listed;
    } else {
        // Windows refuses a port that another program holds with "access denied".
        p.kind = busy ? PortProblem::Kind::InUse : PortProblem::Kind::Other;
    }
    return p;
#endif
}
