#pragma once

#include <QString>

// Qt's own texts (the standard buttons, the file dialog, context menus) in the program's
// language, from the translations Qt installs (on Debian the package qt6-translations-l10n),
// else from a "translations" folder beside the program. Without them Qt speaks English.
namespace QtTranslations {
// Makes the running application use Qt's texts of `languageIndex` (Language::English or
// Chinese), replacing those installed before. Returns whether they were found; English needs
// none.
bool Use(int languageIndex, const QString &programDir = QString());
} // namespace QtTranslations
