#pragma once

#include "ChannelField.h"
#include "Difference.h"
#include "FileHeader.h"
#include "FreData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Language;
class MemoryImage;
class ProgramData;
class TransferPlan;

// Compares two programmings field by field under the rules that decide whether data count
// as modified: the band, and per channel and in the settings the fields the radio keeps.
// Work fields (the DCS high bits), SpareOption and the reserved areas are never reported,
// nor anything of a channel that is empty on both sides (the radio keeps nothing of it);
// a channel in use on one side only is reported as its "in use" field alone.
namespace Compare {
struct Side {
    int band = 2;
    OptionData option;
    ChannelTable channels{};
};

Side SideOf(const ProgramData &data);
Side SideOf(const FileHeader &header, const ChannelTable &channels);
// What a radio whose memory is this image holds (channels and settings decoded).
Side SideOfImage(const MemoryImage &image, int band);

// In band, channel-index and field order.
QList<Difference> Differences(const Side &oldSide, const Side &newSide);

// The channel field a channel difference shows in (the transmit frequency's shift and offset
// in the transmit frequency, a tone's parts in its tone); none for "in use", which concerns
// the whole channel, and for the settings' fields.
std::optional<ChannelField> ChannelFieldOf(Difference::Field field);

// User terms, in the current language: "channel 12" / "VFO" / "function settings" /
// "scan settings" / "band", and the field's name ("RX frequency").
QString PlaceName(const Difference &difference, const Language &language);
QString FieldName(const Difference &difference, const Language &language);

// The units of the plan's main pass whose 16 bytes differ between the two images.
QList<int> DifferingUnits(const MemoryImage &sent, const MemoryImage &held,
                          const TransferPlan &plan);
// What differing units mean to a user: one text per place, naming the fields that decode
// differently ("channel 12: RX frequency", "function settings"); a place whose difference
// lies in bytes no field shows is named alone ("channel 12").
QStringList DescribeUnits(const MemoryImage &sent, const MemoryImage &held, const QList<int> &units,
                          const Language &language);
} // namespace Compare
