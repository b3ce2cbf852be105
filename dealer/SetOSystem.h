#pragma once

#include "FrmMain.h"

#include <QStringList>

namespace SetO {

// The environment of the real program: the serial binding, the system's port listing and
// the platform question, for a program folder and a language.
SetOEnvironment SystemEnvironment(const QString &programDir, int language);

// The language index: from the command line ("en" or "zh") when given, else from the
// system's default locale.
int LanguageFor(const QString &option);

// True on the platform whose port list is the fixed COM1..COM256 (Windows 6.0). Elsewhere
// there is no such platform and nothing to ask; a Windows version query that fails sets
// *unknown.
bool IsFixedPortPlatform(bool *unknown);

} // namespace SetO
