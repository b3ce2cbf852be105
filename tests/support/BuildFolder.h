#pragma once

#include <QString>

// The build's bin/ folder: the programs beside their language files and initial data. A test
// may point TALVORA_HOME elsewhere for the code under test; this folder stays where it is.
inline QString binDir() {
    return QStringLiteral(TALVORA_BIN_DIR);
}
