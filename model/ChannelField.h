#pragma once

#include <QString>
#include <array>

struct ChannelTexts;

// A channel's fields as a user edits and reads them: one name for what the grid shows in a
// column, the editor changes, an undo step is named after and the compare marks. A field may
// stand for several record members (the transmit frequency is a shift and an offset, a tone
// its type, CTCSS position, DCS code and polarity). The order is the order in which the
// channel listings (grid, report, the command line's listing) show them.
enum class ChannelField {
    RxFreq,
    TxFreq,
    Name,
    Bandwidth,
    Power,
    BusyLock,
    TxBan,
    ScanAdd,
    Reverse,
    Net,
    RxTone,
    TxTone,
    SqlCon,
};

inline constexpr int ChannelFieldCount = 13;

// Every field, in listing order.
inline constexpr std::array<ChannelField, ChannelFieldCount> ChannelFields{
    ChannelField::RxFreq,  ChannelField::TxFreq,   ChannelField::Name,   ChannelField::Bandwidth,
    ChannelField::Power,   ChannelField::BusyLock, ChannelField::TxBan,  ChannelField::ScanAdd,
    ChannelField::Reverse, ChannelField::Net,      ChannelField::RxTone, ChannelField::TxTone,
    ChannelField::SqlCon,
};

// The values a field edited by a list takes, 0 .. count - 1 (the positions in its list); 0 for
// the other fields.
constexpr int ChoiceCount(ChannelField field) {
    switch (field) {
    case ChannelField::Bandwidth: // 12.5, 20, 25 kHz
    case ChannelField::Power:
    case ChannelField::BusyLock:
        return 3;
    case ChannelField::TxBan:
    case ChannelField::ScanAdd:
    case ChannelField::Reverse:
    case ChannelField::Net:
    case ChannelField::SqlCon:
        return 2;
    default:
        return 0;
    }
}

// The kind of a receive or transmit tone, as the record keeps it.
enum class ToneType { Off, Ctcss, Dcs };
inline constexpr int ToneTypeCount = 3;
// DCS tones are list positions: polarity * 512 + code.
inline constexpr int DcsPositions = 1024;

// Whether `field` is one of the enumerators (a value cast from a number may not be).
constexpr bool IsChannelField(ChannelField field) {
    const int n = static_cast<int>(field);
    return n >= 0 && n < ChannelFieldCount;
}

// The field's caption as the listings head it (two-part captions are two lines).
QString ChannelFieldHeader(const ChannelTexts &texts, ChannelField field);
