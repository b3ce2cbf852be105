/*
 * Answers the start-up questions about the platform and builds the environment the window runs in.
 * That covers the language index, whether ports come from a fixed list, and factories for port
 * listing and serial ports.
 */
#include "SetOSystem.h"

#include "Language.h"
#include "SerialBinding.h"
#include "SerialPorts.h"

#include <QOperatingSystemVersion>

namespace SetO {

// *unknown is cleared first, so it ends up set only when the Windows version query gives no usable
// answer. Such a case counts as not fixed.
bool IsFixedPortPlatform(bool *unknown) {
    if (unknown)
        *unknown = false;
#ifdef Q_OS_WIN
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    if (v.type() != QOperatingSystemVersion::Windows || v.majorVersion() <= 0) {
        if (unknown)
            *unknown = true;
        return false;
    }
    return v.majorVersion() == 6 && v.minorVersion() == 0;
#else
    return false;
#endif
}

int LanguageFor(const QString &option) {
    if (option.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0)
        return Language::Chinese;
    if (option.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
        return Language::English;
    // Any other option, the empty one included, falls back to the system's default locale.
    return Language::IndexFromLocaleId(Language::SystemLocaleId());
}

SetOEnvironment SystemEnvironment(const QString &programDir, int language) {
    SetOEnvironment env;
    env.programDir = programDir;
    env.language = language;
    env.fixedPortList = IsFixedPortPlatform(nullptr);
    env.listPorts = [](const QString &configured) { return ListSerialPorts(configured); };
    // Each call makes a new serial binding and hands it to the caller as its own.
    env.makePort = []() -> std::unique_ptr<PortInterface> {
        return std::make_unique<SerialBinding>();
    };
    return env;
}

} // namespace SetO
