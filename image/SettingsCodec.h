#pragma once

#include "FreData.h"
#include "OptionData.h"

class MemoryImage;
class TransferPlan;
class ExportHook;

void DecodeSettings(const MemoryImage &image, OptionData &option);
// Returns false when a value does not fit its byte (the image is then partly written).
bool EncodeSettings(const OptionData &option, MemoryImage &image, TransferPlan &plan,
                    ExportHook *hook = nullptr);

// Start-up and New defaults; SquelchLevel and the reserved bytes keep their values.
void SetOptionDefaults(OptionData &option);

// Moves WorkChannel and both priority channels onto channels that are in use.
void CheckChannelRefs(const ChannelTable &table, OptionData &option);
