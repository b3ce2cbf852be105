#pragma once

#include <QString>
#include <cstdint>

// The radio's identity and dealer information from its dealer block, for both programs.
// The texts follow the decode that filled the record: the programming application's
// (DecodeDealerBlock of a memory image) keeps the fixed-length fields at full length, NULs
// included, as the radio's bytes give them, and TrimText shows them; the dealer tool's
// (SetO::DecodeDealerBlock) holds one edit box's text per field, never longer than its field.
struct DealerInfo {
    QString RadioModelText;
    QString McuVersion;
    QString FwVersion;
    std::int16_t BandCode = 0;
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
