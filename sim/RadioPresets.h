#pragma once

#include "FreData.h"
#include "MemoryImage.h"
#include "OptionData.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Memory contents for the simulated radio, built with the project's own encoders. Units no
// encoder fills hold 0xFF, as erased memory does, so a test can tell a unit that a write
// sent from one it left alone.
namespace RadioPresets {
enum class Preset {
    Empty, // no memory channel in use; VFO and settings at their defaults
    Full,  // all 199 channels in use, fields, names and tones varied
    Few,   // channels 1, 2, 3, 50 and 199 in use
};
std::optional<Preset> ParsePreset(const QString &name);

// The channel table and settings a preset encodes, for a band code 0..5.
ChannelTable Channels(Preset preset, int band);
OptionData Settings(Preset preset);

// The whole memory: encoded channels and settings over erased memory, and a dealer block
// naming the model "MZ-402T" and the band.
MemoryImage Build(Preset preset, int band);

// Dealer-block fields the radio's identity comes from.
void SetModel(MemoryImage &memory, const QByteArray &model); // up to 7 bytes, 0x00 filled
void SetBand(MemoryImage &memory, int band);
void SetPassword(MemoryImage &memory, const QByteArray &password); // 0x3D4C, up to 4 bytes
} // namespace RadioPresets
