/*
 * Lists this Windows system's COM ports in two passes: the present devices of the Ports setup
 * class, with their friendly name, manufacturer and instance id, and then the SERIALCOMM device
 * map. Both passes skip names that do not begin with COM and give each port the device-namespace
 * path as its location. The device pass must run first, because the map pass drops names already
 * listed, so a port found by both keeps the details the device pass gathered.
 */
#include "SerialPorts.h"

#include <windows.h>

#include <setupapi.h>

#include <vector>

namespace {
// The device setup class "Ports (COM & LPT)"; spelled out so that no GUID-defining header
// has to be included in exactly one place.
constexpr GUID PortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// The first query asks only for the type and size; anything but a non-empty REG_SZ gives an empty
// string. The buffer gets one zeroed wchar_t beyond the size, so a value stored without its
// terminating null still ends in one: 10 bytes give 5 + 1 characters.
QString registryText(HKEY key, const wchar_t *value) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0)
        return QString();
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer.data()),
                         &size) != ERROR_SUCCESS)
        return QString();
    return QString::fromWCharArray(buffer.data());
}

QString deviceProperty(HDEVINFO set, SP_DEVINFO_DATA &device, DWORD property) {
    DWORD type = 0;
    DWORD size = 0;
    // This call only asks for the size, so its result is not checked; a size of 0 means the device
    // has no such property.
    SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, nullptr, 0, &size);
    if (size == 0)
        return QString();
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE *>(buffer.data()), size, nullptr))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

QString instanceId(HDEVINFO set, SP_DEVINFO_DATA &device) {
    DWORD size = 0;
    // The instance id's size is counted in characters, not bytes, so it is not divided by
    // sizeof(wchar_t).
    SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &size);
    if (size == 0)
        return QString();
    std::vector<wchar_t> buffer(size + 1, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(set, &device, buffer.data(), size, nullptr))
        return QString();
    return QString::fromWCharArray(buffer.data());
}

bool isSerialName(const QString &name) {
    return name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive);
}

// The drivers' own listing: what a user sees in the Device Manager.
void addDevices(QList<SerialPortDetails> &ports) {
    HDEVINFO set = SetupDiGetClassDevsW(&PortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    // SetupDiEnumDeviceInfo fails once the index passes the last device, which ends the loop.
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const QString name = registryText(key, L"PortName");
        // The key is closed before the name check, so both the skip and the kept entry release it.
        RegCloseKey(key);
        if (!isSerialName(name)) // printer ports share the class
            continue;
        SerialPortDetails d;
        d.name = name;
        d.location = QStringLiteral("\\\\.\\") + name;
        d.description = deviceProperty(set, device, SPDRP_FRIENDLYNAME);
        // The friendly name is preferred; the plain device description stands in when it is empty.
        if (d.description.isEmpty())
            d.description = deviceProperty(set, device, SPDRP_DEVICEDESC);
        d.manufacturer = deviceProperty(set, device, SPDRP_MFG);
        ReadUsbInstanceId(instanceId(set, device), d);
        ports.append(d);
    }
    SetupDiDestroyDeviceInfoList(set);
}

// The ports the serial drivers have registered, also those of a driver that installs no
// device of the ports class (and the only listing wine keeps).
void addSerialCommMap(QList<SerialPortDetails> &ports) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    // The loop ends only on ERROR_NO_MORE_ITEMS; nameLength and dataSize are set anew on each pass
    // because RegEnumValueW overwrites them.
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256];
        DWORD nameLength = 256;
        wchar_t data[256] = {};
        // One wchar_t of the zeroed buffer is held back, so the data always end in a null.
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG r = RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                                     reinterpret_cast<BYTE *>(data), &dataSize);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        // A failed, too long or non-string value skips only that index; the enumeration goes on.
        if (r != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const QString name = QString::fromWCharArray(data).trimmed();
        if (!isSerialName(name))
            continue;
        // The case-insensitive match also covers names this loop added, so a name the map holds
        // twice is listed once.
        bool known = false;
        for (const SerialPortDetails &p : ports)
            known = known || p.name.compare(name, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        SerialPortDetails d;
        d.name = name;
        d.location = QStringLiteral("\\\\.\\") + name;
        ports.append(d);
    }
    RegCloseKey(key);
}
} // namespace

QList<SerialPortDetails> SystemSerialPorts() {
    QList<SerialPortDetails> ports;
    addDevices(ports);
    addSerialCommMap(ports);
    return ports;
}
