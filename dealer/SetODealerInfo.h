#pragma once

#include <QString>
#include <cstdint>

namespace SetO {

// The dealer block as the dealer tool holds it: one text per text field (never longer than
// its field), the band code, the two flags and the versions as displayed. Kept apart from
// the programming application's record of the same name, which decodes the block its own
// way.
struct DealerInfo {
    QString RadioModelText;
    QString McuVersion;
    QString FwVersion;
    std::int16_t BandCode = 2;
    std::int16_t FactoryMode = 0;
    std::int16_t BandSet = 0;
    QString AreaCode;
    QString SerialNumber;
    QString ProductDate;
    QString ManufactureCode;
    QString UserCode;
    QString ProgramPassword;
    QString MaintainDate;
    QString DealerCode;
    QString StockDate;
    QString SellDate;
    QString Seller;
    QString Description;

    bool operator==(const DealerInfo &) const = default;
};

} // namespace SetO
