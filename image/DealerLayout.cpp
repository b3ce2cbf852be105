/*
 * Reads and writes the 256-byte dealer block with one-byte characters and builds the identity
 * record from it. DecodeDealerFields takes two text readers so the two programs can share one
 * field layout. DecodeDealerBlock uses the stopping reader for the short fields and the
 * fixed-length reader for the others.
 */
#include "DealerLayout.h"

#include "MemoryImage.h"
#include "TextHelpers.h"

#include <QLocale>

namespace {

// A fixed text: bytes up to the first 0x00, the rest of the field NULs.
QString fixedText(const DealerBlock &block, int offset, int length) {
    // The result is always exactly length characters. For bytes "AB", 0x00, "xyz" and length 6 it
    // gives "AB" followed by four NULs: bytes after the first NUL are ignored even when they are
    // not zero.
    QString s(length, QChar(0));
    for (int k = 0; k < length; ++k) {
        const std::uint8_t b = block[offset + k];
        if (b == 0x00)
            break;
        s[k] = QChar(b);
    }
    return s;
}

} // namespace

DealerBlock DealerBlockOf(const MemoryImage &image) {
    DealerBlock block;
    for (int k = 0; k < ImageMap::DealerBlockSize; ++k)
        block[k] = image.at(ImageMap::DealerBlock + k);
    return block;
}

QString DealerFieldText(const DealerBlock &block, int offset, int length) {
    QString s;
    // Stops at the end of the field or of the block, whichever comes first.
    for (int k = 0; k < length && offset + k < ImageMap::DealerBlockSize; ++k) {
        const std::uint8_t b = block[offset + k];
        if (b == 0x00 || b == 0xFF)
            break;
        s += QChar(b);
    }
    return s;
}

void PutDealerText(DealerBlock &block, int offset, int length, const QString &text) {
    for (int k = 0; k < length && offset + k < ImageMap::DealerBlockSize; ++k) {
        std::uint8_t b = 0x00;
        if (k < text.size()) {
            const char16_t c = text.at(k).unicode();
            // A character up to U+00FF keeps its code as the byte, so 'ü' becomes 0xFC; a CJK
            // character becomes '?'. The text "AB" in a four-byte field writes 'A', 'B', 0x00,
            // 0x00.
            b = c <= 0xFF ? static_cast<std::uint8_t>(c) : std::uint8_t('?');
        }
        block[offset + k] = b;
    }
}

QString McuVersionText(const QString &digits) {
    return digits.size() == 4 ? digits.left(2) + QLatin1Char('.') + digits.mid(2) : digits;
}

QString FwVersionText(const DealerBlock &block) {
    // The major byte is printed in uppercase hex with no padding, so 0x0A prints as "A"; ByteHex
    // formats the minor byte.
    return QStringLiteral("V%1.%2").arg(QString::number(block[DealerField::FwMajor], 16).toUpper(),
                                        ByteHex(block[DealerField::FwMinor]));
}

DealerInfo DecodeDealerFields(const DealerBlock &block, DealerTextReader shortText,
                              DealerTextReader text) {
    using namespace DealerField;
    DealerInfo d;
    d.RadioModelText = shortText(block, Model, ModelLength);
    d.McuVersion = McuVersionText(shortText(block, Mcu, McuLength));
    d.FwVersion = FwVersionText(block);
    d.BandCode = block[Band];
    // Both flags become 0 or 1, whatever other bits the byte has set.
    d.FactoryMode = (block[Flags] & FactoryModeBit) != 0;
    d.BandSet = (block[Flags] & BandSetBit) != 0;
    d.AreaCode = shortText(block, Area, AreaLength);
    d.SerialNumber = text(block, Serial, TextLength);
    d.ProductDate = text(block, DealerField::ProductDate, TextLength);
    d.ManufactureCode = text(block, Manufacture, ManufactureLength);
    d.UserCode = text(block, User, UserLength);
    d.ProgramPassword = text(block, Password, PasswordLength);
    d.MaintainDate = text(block, DealerField::MaintainDate, TextLength);
    d.DealerCode = text(block, Dealer, TextLength);
    d.StockDate = text(block, DealerField::StockDate, TextLength);
    d.SellDate = text(block, DealerField::SellDate, TextLength);
    d.Seller = text(block, DealerField::Seller, TextLength);
    d.Description = text(block, DealerField::Description, DescriptionLength);
    return d;
}

DealerInfo DecodeDealerBlock(const MemoryImage &image) {
    DealerInfo d = DecodeDealerFields(DealerBlockOf(image), DealerFieldText, fixedText);
    // The area code, read by the stopping reader, gets a single NUL appended.
    d.AreaCode += QChar(0);
    return d;
}

DealerInfo DealerDefaults(const QDate &today) {
    DealerInfo d;
    // Eight date digits plus "00000001" give sixteen characters, the Serial field's length.
    d.SerialNumber = today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00000001");
    const QString date = QLocale::system().toString(today, QLocale::ShortFormat) + QChar(0);
    d.ProductDate = d.MaintainDate = d.StockDate = d.SellDate = date;
    // Two month digits plus "-1-E-1" give eight characters, the Manufacture field's length.
    d.ManufactureCode = today.toString(QStringLiteral("MM")) + QStringLiteral("-1-E-1");
    d.DealerCode = d.Seller = d.Description = QString(QChar(0));
    d.McuVersion = d.FwVersion = QStringLiteral("V1.00");
    d.RadioModelText = QString::fromLatin1(ExpectedModel);
    d.BandCode = 0;
    return d;
}
