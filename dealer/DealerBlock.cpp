/*
 * Converts between the radio's 256-byte dealer block and a DealerInfo record. Text fields hold one
 * byte a character: DealerText reads up to the first 0x00 or 0xFF, and PutDealerText writes the
 * text and fills the rest of the field with 0x00. DecodeDealerBlock reads every field, while
 * EncodeDealerBlock writes back only the few the tool edits, so the rest of a block read from the
 * radio passes through unchanged. DealerDefaults gives the record shown before any read.
 */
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
    QString s;
    // The second bound stops a field that runs past the block's end from reading outside it.
    for (int k = 0; k < length && offset + k < DealerSize; ++k) {
        const std::uint8_t b = block[offset + k];
        if (b == 0x00 || b == 0xFF)
            break;
        // Each byte becomes the character with the same code, so 0x41 reads "A".
        s += QChar(b);
    }
    return trimTrailingBlanks(s);
}

void PutDealerText(DealerBlock &block, int offset, int length, const QString &text) {
    for (int k = 0; k < length && offset + k < DealerSize; ++k) {
        std::uint8_t b = 0x00;
        if (k < text.size()) {
            const char16_t c = text.at(k).unicode();
            // A character such as U+00E9 is stored as 0xE9, while "中" is stored as '?'. Characters
            // past the field's length are dropped.
            b = c <= 0xFF ? static_cast<std::uint8_t>(c) : std::uint8_t('?');
        }
        block[offset + k] = b;
    }
}

QString McuVersionText(const DealerBlock &block) {
    const QString t = DealerText(block, DealerField::Mcu, DealerField::McuLength);
    // A four-character text is split in the middle, so "0102" shows as "01.02". Any other length
    // is shown as stored.
    return t.size() == 4 ? t.left(2) + QLatin1Char('.') + t.mid(2) : t;
}

QString FwVersionText(const DealerBlock &block) {
    // The major byte is shown in hex without padding and the minor byte in two hex digits. Major
    // 0x01 and minor 0x05 give "V1.05", and 0x0A with 0x0B give "VA.0B".
    return QStringLiteral("V%1.%2")
        .arg(QString::number(block[DealerField::FwMajor], 16).toUpper())
        .arg(int(block[DealerField::FwMinor]), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString ModelTextOf(const DealerBlock &block) {
    return DealerText(block, DealerField::Model, DealerField::ModelLength);
}

DealerInfo DecodeDealerBlock(const DealerBlock &block) {
    using namespace DealerField;
    DealerInfo d;
    d.RadioModelText = ModelTextOf(block);
    d.McuVersion = McuVersionText(block);
    d.FwVersion = FwVersionText(block);
    d.BandCode = block[Band];
    d.FactoryMode = block[Flags] & 0x01;
    d.BandSet = (block[Flags] >> 1) & 0x01;
    d.AreaCode = DealerText(block, Area, AreaLength);
    d.SerialNumber = DealerText(block, Serial, TextLength);
    d.ProductDate = DealerText(block, DealerField::ProductDate, TextLength);
    d.ManufactureCode = DealerText(block, Manufacture, ManufactureLength);
    d.UserCode = DealerText(block, User, UserLength);
    d.ProgramPassword = DealerText(block, Password, PasswordLength);
    d.MaintainDate = DealerText(block, DealerField::MaintainDate, TextLength);
    d.DealerCode = DealerText(block, Dealer, TextLength);
    d.StockDate = DealerText(block, DealerField::StockDate, TextLength);
    d.SellDate = DealerText(block, DealerField::SellDate, TextLength);
    d.Seller = DealerText(block, DealerField::Seller, TextLength);
    d.Description = DealerText(block, DealerField::Description, DescriptionLength);
    return d;
}

void EncodeDealerBlock(const DealerInfo &info, DealerBlock &block) {
    using namespace DealerField;
    // Only the low byte of the band code is stored. In the flag byte, only bit 1 is replaced, by
    // the low bit of BandSet.
    block[Band] = static_cast<std::uint8_t>(info.BandCode & 0xFF);
    block[Flags] = static_cast<std::uint8_t>((block[Flags] & ~0x02) | ((info.BandSet & 1) << 1));
    // Trailing blanks of the password are cut before writing, while the other texts are written as
    // given.
    PutDealerText(block, Password, PasswordLength, trimTrailingBlanks(info.ProgramPassword));
    PutDealerText(block, Dealer, TextLength, info.DealerCode);
    PutDealerText(block, DealerField::StockDate, TextLength, info.StockDate);
    PutDealerText(block, DealerField::SellDate, TextLength, info.SellDate);
    PutDealerText(block, DealerField::Seller, TextLength, info.Seller);
}

DealerInfo DealerDefaults(const QDate &today) {
    DealerInfo d;
    d.RadioModelText = QString::fromLatin1(ExpectedModel);
    d.BandCode = 2;
    d.FactoryMode = 0;
    d.BandSet = 0;
    d.AreaCode = QStringLiteral("0595");
    d.FwVersion = QStringLiteral("V1.00");
    d.McuVersion = QStringLiteral("V1.00");
    // The serial number is the date as eight digits (year, month, day) followed by 00000001. The
    // manufacture code is the two-digit month followed by -1-E-1.
    d.SerialNumber = today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00000001");
    d.ProductDate = today.toString(QStringLiteral("yyyy-MM-dd"));
    d.ManufactureCode = today.toString(QStringLiteral("MM")) + QStringLiteral("-1-E-1");
    return d;
}

QString ModelDisplayName(const QString &modelText) {
    // A model text with trailing blanks still matches the expected model.
    const QString t = trimTrailingBlanks(modelText);
    return t == QLatin1String(ExpectedModel) ? QStringLiteral("Talvora UHF") : t;
}

const QStringList &BandTexts() {
    // A band code is the index of its text in this list.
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
