#pragma once

#include "FreData.h"
#include "OptionData.h"

class ExportHook;
class MemoryImage;
class TransferPlan;

// What a write sends, built in one place for every writer (the engine, the batch write, the
// command line's encode, the production export, the simulator's presets): the image cleared,
// then the channels, then the settings.
enum class EncodeFailure { None, Channels, Settings };
EncodeFailure EncodeRadioImage(const ChannelTable &channels, const OptionData &option,
                               MemoryImage &image, TransferPlan &plan, ExportHook *hook = nullptr);
// The program's word for a failure ("SetCommDataByFrequencyError", ...); empty for None.
const char *EncodeFailureText(EncodeFailure failure);
