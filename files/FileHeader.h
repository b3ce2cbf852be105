/*
 * Defines the data file header: fixed-width model and version texts set from the constants, band
 * code 2 by default, and the option block.
 */
#pragma once

#include "FixedText.h"
#include "OptionData.h"

#include <cstdint>

inline constexpr const char *ModelIdentifier = "MZ-402T";
inline constexpr const char *DataVersion = "V100";

struct FileHeader {
    FixedText<8> Model{QString::fromLatin1(ModelIdentifier)};
    std::int16_t Band = 2;
    FixedText<4> Version{QString::fromLatin1(DataVersion)};
    OptionData Option;

    bool operator==(const FileHeader &) const = default;
};
