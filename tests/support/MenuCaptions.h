#pragma once

// A menu entry's caption against the language file's: the program adds the Alt letter when
// it sets the caption ("&New", "新建(&N)"), so both sides are compared without it.

#include "Mnemonics.h"

#include <QString>

inline QString MenuCaption(const QString &caption) {
    return Mnemonics::Plain(caption);
}
