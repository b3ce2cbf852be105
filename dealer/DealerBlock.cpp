#include "DealerBlock.h"

namespace SetO {

namespace {
QString trimTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
} // namespace

QString DealerText(const DealerBlock &block, int offset, int length) {
    return trimTrailingBlanks(DealerFieldText(block, offset, length));
}

QString ModelTextOf(const DealerBlock &block) {
    return DealerText(block, DealerField::Model, DealerField::ModelLength);
}

DealerInfo DecodeDealerBlock(const DealerBlock &block) {
    return DecodeDealerFields(block, DealerText, DealerText);
}

void EncodeDealerBlock(const DealerInfo &info, DealerBlock &block) {
    using namespace DealerField;
    block[Band] = static_cast<std::uint8_t>(info.BandCode & 0xFF);
    block[Flags] = static_cast<std::uint8_t>((block[Flags] & ~BandSetBit) |
                                             ((info.BandSet & 1) ? BandSetBit : 0));
    PutDealerText(block, Password, PasswordLength, trimTrailingBlanks(info.ProgramPassword));
    PutDealerText(block, Dealer, TextLength, info.DealerCode);
    PutDealerText(block, DealerField::StockDate, TextLength, info.StockDate);
    PutDealerText(block, DealerField::SellDate, TextLength, info.SellDate);
    PutDealerText(block, DealerField::Seller, TextLength, info.Seller);
}

DealerInfo InfoBeforeRead(const QDate &today) {
    DealerInfo d;
    d.RadioModelText = QString::fromLatin1(ExpectedModel);
    d.BandCode = 2;
    d.FactoryMode = 0;
    d.BandSet = 0;
    d.AreaCode = QStringLiteral("0595");
    d.FwVersion = QStringLiteral("V1.00");
    d.McuVersion = QStringLiteral("V1.00");
    d.SerialNumber = today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00000001");
    d.ProductDate = today.toString(QStringLiteral("yyyy-MM-dd"));
    d.ManufactureCode = today.toString(QStringLiteral("MM")) + QStringLiteral("-1-E-1");
    return d;
}

QString ModelDisplayName(const QString &modelText) {
    const QString t = trimTrailingBlanks(modelText);
    return t == QLatin1String(ExpectedModel) ? QStringLiteral("Talvora UHF") : t;
}

const QStringList &BandTexts() {
    static const QStringList texts = {
        QStringLiteral("Rx(400 - 429.9950 MHz) Tx(400 - 429.9950 MHz)"),
        QStringLiteral("Rx(400 - 469.9950 MHz) Tx(400 - 469.9950 MHz)"),
        QStringLiteral("Rx(400 - 489.9950 MHz) Tx(400 - 489.9950 MHz)"),
        QStringLiteral("Rx(410 - 429.9950 MHz) Tx(410 - 429.9950 MHz)"),
        QStringLiteral("Rx(420 - 449.9950 MHz) Tx(420 - 449.9950 MHz)"),
        QStringLiteral("Rx(430 - 439.9950 MHz) Tx(430 - 439.9950 MHz)"),
    };
    return texts;
}

} // namespace SetO
