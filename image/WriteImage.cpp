/*
 * Builds the bytes a write sends from channels and settings, and maps the step that failed to the
 * program's error word.
 */
#include "WriteImage.h"

#include "ChannelCodec.h"
#include "MemoryImage.h"
#include "SettingsCodec.h"

EncodeFailure EncodeRadioImage(const ChannelTable &channels, const OptionData &option,
                               MemoryImage &image, TransferPlan &plan, ExportHook *hook) {
    image.clear();
    // When the channels fail, the settings are never encoded and the image keeps whatever channel
    // data was written before the failure.
    if (!EncodeChannels(channels, image, plan, hook))
        return EncodeFailure::Channels;
    if (!EncodeSettings(option, image, plan, hook))
        return EncodeFailure::Settings;
    return EncodeFailure::None;
}

const char *EncodeFailureText(EncodeFailure failure) {
    switch (failure) {
    case EncodeFailure::Channels:
        return "SetCommDataByFrequencyError";
    case EncodeFailure::Settings:
        return "SetCommDataByOptionError";
    case EncodeFailure::None:
        break;
    }
    return "";
}
