/*
 * Converts between the port name the tool uses and the value stored under the comPort key, and
 * reads or writes that value through IniFile. A numbered COM port is stored as its bare number and
 * any other name as given, so a read turns the number back into a COM name.
 */
#include "SetOSetup.h"

#include "IniFile.h"
#include "ProgramFolders.h"

#include <QRegularExpression>

namespace {
const QString Section = QStringLiteral("language");
const QString Key = QStringLiteral("comPort");
} // namespace

QString SetOSetup::PathIn(const QString &programDir) {
    return ProgramFolders::DealerSetupFile(programDir);
}

// Examples: " 3" gives COM3; "0" and "-2" give an empty name; "ttyUSB0" is kept as it is.
QString SetOSetup::PortNameFromSetting(const QString &value) {
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QString();
    bool numeric = false;
    const int n = v.toInt(&numeric);
    if (numeric)
        return n >= 1 ? QStringLiteral("COM%1").arg(n) : QString();
    return v;
}

// The match ignores case and the number loses leading zeros, so "com07" is stored as "7". An empty
// name is stored as "0", which reads back as no port.
QString SetOSetup::SettingFromPortName(const QString &portName) {
    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portName);
    if (m.hasMatch())
        return QString::number(m.captured(1).toInt());
    return portName.isEmpty() ? QStringLiteral("0") : portName;
}

QString SetOSetup::ReadComPort(const QString &iniPath) {
    return PortNameFromSetting(IniFile::Read(iniPath, Section, Key));
}

bool SetOSetup::WriteComPort(const QString &iniPath, const QString &portName) {
    return IniFile::Write(iniPath, Section, Key, SettingFromPortName(portName));
}
