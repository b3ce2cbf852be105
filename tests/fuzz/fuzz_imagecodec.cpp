// The image decoders on arbitrary memory images, as a read from any radio (or a garbled
// one) would leave them: channels, settings and the dealer block. Decoding never fails;
// what it yields always encodes again, and encoding then decoding gives the same records.
//
// An input of 16384 bytes is the whole image. A shorter one is laid into the regions the
// decoders read, densest first, so that small inputs reach every field:
// bitmaps (0x3240, 64 bytes), settings (0x3300, 144), dealer block (0x3D00, 256), VFO slot
// (0x1900, 32), then the channel slots from 0x0000.
#include "FuzzInput.h"

#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "MemoryImage.h"
#include "SettingsCodec.h"
#include "TransferPlan.h"

namespace {

MemoryImage imageFrom(const QByteArray &bytes) {
    MemoryImage image;
    if (bytes.size() >= MemoryImage::Size) {
        FUZZ_REQUIRE(image.fromByteArray(bytes.left(MemoryImage::Size)));
        return image;
    }
    struct Region {
        int offset, length;
    };
    static constexpr Region regions[] = {
        {0x3240, 64}, {0x3300, 144}, {0x3D00, 256}, {0x1900, 32}, {0x0000, 199 * 32}};
    qsizetype pos = 0;
    for (const auto &r : regions) {
        if (pos >= bytes.size())
            break;
        const QByteArray part = bytes.mid(pos, r.length);
        FUZZ_REQUIRE(image.setBytes(r.offset, part));
        pos += part.size();
    }
    return image;
}

ChannelTable freshTable() {
    ChannelTable t{};
    ResetChannelNumbers(t);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const MemoryImage image = imageFrom(bytes);

    ChannelTable decoded = freshTable();
    DecodeChannels(image, decoded);
    OptionData option;
    DecodeSettings(image, option);
    const DealerInfo dealer = DecodeDealerBlock(image);
    FUZZ_REQUIRE(dealer.RadioModelText.size() <= 7);
    FUZZ_REQUIRE(dealer.McuVersion.size() <= 5);
    FUZZ_REQUIRE(dealer.SerialNumber.size() == 16 && dealer.Description.size() == 96);

    for (int i = 0; i < ChannelCount; ++i) {
        FUZZ_REQUIRE(decoded[i].ChNo == i);
        FUZZ_REQUIRE(decoded[i].Used == 0 || decoded[i].Used == 1);
    }

    // Everything a radio can hold fits the records, so the write path takes it back.
    MemoryImage again;
    TransferPlan plan;
    ChannelTable table = decoded;
    FUZZ_REQUIRE(EncodeChannels(table, again, plan));
    FUZZ_REQUIRE(EncodeSettings(option, again, plan));
    FUZZ_REQUIRE(plan.count(TransferPlan::Main) > 0);
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        FUZZ_REQUIRE(plan.mark(u) == TransferPlan::None || plan.mark(u) == TransferPlan::Main);

    ChannelTable redecoded = freshTable();
    DecodeChannels(again, redecoded);
    for (int i = 0; i < ChannelCount; ++i) {
        // A garbled VFO slot decodes as unused and is then not written; the VFO reads back as
        // in use, so only a VFO that was in use can be compared.
        if (i == 0 && decoded[0].Used == 0)
            continue;
        FUZZ_REQUIRE(redecoded[i].Used == decoded[i].Used);
        if (decoded[i].Used == 1)
            FUZZ_REQUIRE(redecoded[i] == decoded[i]);
    }
    OptionData reoption;
    DecodeSettings(again, reoption);
    FUZZ_REQUIRE(reoption == option);
    return 0;
}
