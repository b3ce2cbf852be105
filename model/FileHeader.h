#pragma once

#include "FixedText.h"
#include "OptionData.h"
#include "TextHelpers.h"

#include <cstdint>

inline constexpr const char *ModelIdentifier = "MZ-402T";
inline constexpr const char *DataVersion = "V100";

// The radio type as the program names it: the model text trimmed (TrimText), and the
// product name "Talvora UHF" for the model identifier.
inline QString ModelDisplayName(const QString &modelText) {
    const QString t = TrimText(modelText);
    return t == QLatin1String(ModelIdentifier) ? QStringLiteral("Talvora UHF") : t;
}

struct FileHeader {
    FixedText<8> Model{QString::fromLatin1(ModelIdentifier)};
    std::int16_t Band = 2;
    FixedText<4> Version{QString::fromLatin1(DataVersion)};
    OptionData Option;

    bool operator==(const FileHeader &) const = default;
};
