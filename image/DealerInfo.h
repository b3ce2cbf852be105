#pragma once

#include <QString>
#include <cstdint>

// The radio's identity and dealer information as decoded from the dealer block
// (0x3D00..0x3DFF). The fixed-text fields keep their full length, NULs included, as the
// radio's bytes give them; TrimText shows them.
struct DealerInfo {
    QString RadioModelText;
    QString McuVersion;
    QString FwVersion;
    std::int16_t BandCode = 0;
    QString AreaCode;
    QString SerialNumber;
    QString ProductDate;
    QString ManufactureCode;
    QString UserCode;
    QString MaintainDate;
    QString DealerCode;
    QString StockDate;
    QString SellDate;
    QString Seller;
    QString Description;

    bool operator==(const DealerInfo &) const = default;
};
