/*
 * Reads and writes the "language" section of the setup file at m_path through IniFile. The only
 * state kept is the path. The comPort value is translated both ways by PortNameFromSetting and
 * SettingFromPortName, and IsFactoryTestMode separately checks a marker file in the program
 * folder.
 */
#include "SetupFile.h"

#include "IniFile.h"
#include "TextHelpers.h"

#include <QFile>
#include <QRegularExpression>

namespace {
const QString Section = QStringLiteral("language");
}

bool SetupFile::IsFirstRun() const {
    const QString v = IniFile::Read(m_path, Section, QStringLiteral("IsFirstRun"));
    // Only "0" and any casing of "False" mean the first run is done. "1", "yes" and an empty value
    // all count as a first run.
    if (v == QLatin1String("0") || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return true;
}

void SetupFile::SetFirstRunDone() {
    IniFile::Write(m_path, Section, QStringLiteral("IsFirstRun"), QStringLiteral("0"));
}

QString SetupFile::ComPort() const {
    return PortNameFromSetting(IniFile::Read(m_path, Section, QStringLiteral("comPort")));
}

bool SetupFile::SetComPort(const QString &portName) {
    return IniFile::Write(m_path, Section, QStringLiteral("comPort"),
                          SettingFromPortName(portName));
}

QString SetupFile::PortNameFromSetting(const QString &value) {
    const QString v = value.trimmed();
    bool ok = false;
    const int n = v.toInt(&ok);
    // A stored 3 gives "COM3", while 0 or a negative number gives empty, meaning no port. A
    // non-number such as a device path comes back trimmed.
    if (ok)
        return n > 0 ? QStringLiteral("COM%1").arg(n) : QString();
    return v;
}

QString SetupFile::SettingFromPortName(const QString &portName) {
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(portName);
    // Leading zeros are dropped, so "com007" is stored as "7". "COM1000" has four digits, so it is
    // stored as given.
    if (m.hasMatch())
        return QString::number(m.captured(1).toInt());
    return portName.isEmpty() ? QStringLiteral("0") : portName;
}

bool IsFactoryTestMode(const QString &programDir) {
    QFile f(programDir + QStringLiteral("/TestData.ini"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A short file gives what it holds; the fixed-length record is blank-padded.
    QByteArray record = f.read(128);
    if (f.error() != QFileDevice::NoError)
        return false;
    return TrimmedBytes(record) == QByteArray(FactoryMarker);
}
