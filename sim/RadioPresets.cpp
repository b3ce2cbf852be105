/*
 * Builds the memory images the simulated radio starts from, using the project's encoders rather
 * than hand-made bytes. Channels fills a table for each preset; variedChannel derives every field
 * from the channel number, so values differ across channels but repeat from run to run. Settings
 * starts from the option defaults and, for every preset except Empty, changes many of them. Build
 * encodes both and copies only the units the transfer plan marks over 0xFF-filled memory. It then
 * zeroes the dealer block and writes its identity fields, each text going through putText.
 */
#include "RadioPresets.h"
#include "WriteImage.h"

#include "Bands.h"
#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <cmath>

namespace {
constexpr int Dealer = ImageMap::DealerBlock;

// A dealer-block field (offset relative to the block) by the block's own text rule; the
// bytes are taken as they are (Latin-1), as a radio's one-byte fields hold them.
void putText(MemoryImage &m, int offset, int length, const QByteArray &text) {
    // The block is read whole and the text is placed by PutDealerText; only the field's own bytes
    // are copied back, clipped at the end of the block.
    DealerBlock block = DealerBlockOf(m);
    PutDealerText(block, offset, length, QString::fromLatin1(text));
    for (int k = 0; k < length && offset + k < ImageMap::DealerBlockSize; ++k)
        m.set(Dealer + offset + k, block[static_cast<std::size_t>(offset + k)]);
}

// A frequency as the decoder yields it (digits x 0.00001), so that a table built here
// equals the table decoded from its own encoding.
double fromTenHertz(std::int64_t units) {
    return static_cast<double>(units) * 0.00001;
}

QString nameFor(int i) {
    static const char *const names[] = {"",       "CH",    "RPT-A", "MARINE", "A1",   "X",
                                        "BASE-2", "OPS9",  "-",     "ZULU",   "77",   "NET-0",
                                        "R9",     "EMERG", "",      "Q-Q",    "LINK1"};
    const int n = sizeof(names) / sizeof(names[0]);
    // Names cycle through the 17 entries, and "CH" and "R9" get the channel number appended. So i
    // = 1 gives "CH1", and i = 29 (29 % 17 = 12) gives "R929"; left(6) keeps at most six
    // characters.
    QString name = QString::fromLatin1(names[i % n]);
    if (name == QLatin1String("CH") || name == QLatin1String("R9"))
        name += QString::number(i);
    return name.left(6);
}

FreData variedChannel(int i, const BandLimits &limits) {
    FreData r;
    r.ChNo = static_cast<std::int16_t>(i);
    r.Used = 1;
    r.ScanAdd = i % 4 != 0;
    // Receive frequencies on a 6.25 kHz raster somewhere inside the band, offsets such
    // that the transmit frequency stays inside it too.
    const auto lo = static_cast<std::int64_t>(std::llround(limits.rxLow * 100000.0)) + 200000;
    const auto hi = static_cast<std::int64_t>(std::llround(limits.rxHigh * 100000.0)) - 200000;
    const std::int64_t steps = std::max<std::int64_t>(1, (hi - lo) / 625);
    // The 200000-unit margins at both ends exceed the largest offset (199375), so a shifted
    // transmit frequency stays in band. With the fallback limits 400..490: lo = 40200000, hi =
    // 48800000 and steps = 13760. Channel 1 takes slot 7919 % 13760 = 7919 and gets 40200000 +
    // 7919 × 625 = 45149375 units, which is 451.49375.
    r.RxFreq = fromTenHertz(lo + (static_cast<std::int64_t>(i) * 7919 % steps) * 625);
    static const std::int64_t offsets[] = {0, 100000, 160000, 60000, 25000, 199375};
    r.ShiftDir = static_cast<std::int16_t>(i % 3);
    r.Offset = fromTenHertz(offsets[i % 6]);
    // The remaining fields take i through different divisors and moduli, so neighbouring channels
    // differ in several fields at once.
    r.Bandwidth = static_cast<std::int16_t>((i / 2) % 3);
    r.Power = static_cast<std::int16_t>((i / 3) % 3);
    r.TxBan = static_cast<std::int16_t>(i % 13 == 0);
    r.Reverse = static_cast<std::int16_t>((i / 5) % 2);
    r.SqlCon = static_cast<std::int16_t>((i / 7) % 2);
    r.Net = static_cast<std::int16_t>((i / 11) % 2);
    r.TxToneType = static_cast<std::int16_t>(i % 3);
    r.RxToneType = static_cast<std::int16_t>((i / 3) % 3);
    r.TxCtcss = static_cast<std::int16_t>(i % 51);
    r.RxCtcss = static_cast<std::int16_t>((i * 7) % 51);
    r.TxDcs = static_cast<std::int16_t>((i * 37) % 512); // high codes exercise bit 8
    r.RxDcs = static_cast<std::int16_t>((i * 101 + 19) % 512);
    r.TxDcsInv = static_cast<std::int16_t>(i % 2);
    r.RxDcsInv = static_cast<std::int16_t>((i / 2) % 2);
    // The high flags mirror bit 8 of the code: i = 7 gives TxDcs 259 and therefore TxDcsHigh 1.
    r.TxDcsHigh = static_cast<std::int16_t>(r.TxDcs / 256);
    r.RxDcsHigh = static_cast<std::int16_t>(r.RxDcs / 256);
    r.BusyLock = static_cast<std::int16_t>((i / 4) % 3);
    r.ChName.setText(nameFor(i));
    return r;
}

BandLimits limitsOf(int band) {
    // A band whose text does not parse falls back to the limits 400, 490, 400, 490.
    return Bands::ParseBandLimits(Bands::BandText(band)).value_or(BandLimits{400, 490, 400, 490});
}
} // namespace

std::optional<RadioPresets::Preset> RadioPresets::ParsePreset(const QString &name) {
    // Names must match exactly, case included; anything else gives no preset.
    if (name == QLatin1String("empty"))
        return Preset::Empty;
    if (name == QLatin1String("full"))
        return Preset::Full;
    if (name == QLatin1String("few"))
        return Preset::Few;
    return std::nullopt;
}

ChannelTable RadioPresets::Channels(Preset preset, int band) {
    const BandLimits limits = limitsOf(band);
    ChannelTable table{};
    ResetChannelNumbers(table);
    // Slot 0 starts as a default channel in use; with the fallback limits its frequency is (490 +
    // 400) / 2 = 445.
    SetDefaultChannel(table[0], (std::round(limits.rxHigh) + limits.rxLow) / 2.0);
    table[0].Used = 1;
    table[0].ScanAdd = 1;
    for (int i = 1; i < ChannelCount; ++i) {
        bool used = false;
        switch (preset) {
        case Preset::Empty:
            break;
        case Preset::Full:
            used = true;
            break;
        case Preset::Few:
            used = i <= 3 || i == 50 || i == 199;
            break;
        }
        if (used)
            table[i] = variedChannel(i, limits);
    }
    if (preset == Preset::Full) {
        // A VFO with something other than the defaults in every byte the slot carries.
        table[0] = variedChannel(42, limits);
        // variedChannel stamps its argument as ChNo, so slot 0 gets its own number back here.
        table[0].ChNo = 0;
        table[0].ScanAdd = 1;
    }
    return table;
}

OptionData RadioPresets::Settings(Preset preset) {
    OptionData o;
    SetOptionDefaults(o);
    if (preset == Preset::Empty)
        return o;
    o.PowerOnText.setText(QStringLiteral("TALV-1"));
    o.SpareOption = 3;
    // The work channel is one that the preset keeps in use: 17 under Full, 1 under Few.
    o.WorkChannel = preset == Preset::Full ? 17 : 1;
    o.VfoMemA = 1;
    o.StepIndex = 4;
    o.KeyBeep = 1;
    o.TotIndex = 6;
    o.MicGain = 9;
    o.AutoPowerOff = 2;
    o.SquelchLevel = 5;
    o.SpeakerVolume = 21;
    o.ScanMode = 2;
    o.DisplayMode = 1;
    o.PowerOnMode = 2;
    o.TailElimMode = 1;
    o.TailElimFreq = 2;
    o.VfoMemB = 1;
    o.SqlKeyFunction = 1;
    o.ChannelMenuLock = 0;
    o.RealTimeSave = 1;
    o.InitAllowed = 1;
    o.FunctionLock = 1;
    o.ScanInfo = {1, 2, 0, static_cast<std::uint8_t>(preset == Preset::Full ? 198 : 1), 3, 5,
                  0, 1, 7};
    return o;
}

MemoryImage RadioPresets::Build(Preset preset, int band) {
    MemoryImage encoded;
    TransferPlan plan;
    EncodeRadioImage(Channels(preset, band), Settings(preset), encoded, plan);

    MemoryImage memory;
    memory.fill(0xFF);
    // Unit u covers bytes u × 16 through u × 16 + 15, so unit 3, for instance, is copied from
    // address 48.
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) != TransferPlan::None)
            memory.setBytes(u * 16, encoded.bytes(u * 16, 16));

    // The dealer block as a radio leaves the factory and a dealer sells it.
    for (int k = 0; k < ImageMap::DealerBlockSize; ++k)
        memory.set(Dealer + k, 0x00);
    // Model and band go through the public setters, so the same clipping and byte layout apply as
    // when a test changes them later.
    SetModel(memory, QByteArrayLiteral("MZ-402T"));
    putText(memory, DealerField::Mcu, DealerField::McuLength, "0102");
    memory.set(Dealer + DealerField::FwMajor, 0x01);
    memory.set(Dealer + DealerField::FwMinor, 0x05);
    SetBand(memory, band);
    // The flags byte holds the band-set bit and nothing else.
    memory.set(Dealer + DealerField::Flags, DealerField::BandSetBit);
    putText(memory, DealerField::Area, DealerField::AreaLength, "0595");
    putText(memory, DealerField::Serial, DealerField::TextLength, "2024061500000042");
    putText(memory, DealerField::ProductDate, DealerField::TextLength, "2024-06-15");
    putText(memory, DealerField::Manufacture, DealerField::ManufactureLength, "06-1-E-1");
    putText(memory, DealerField::User, DealerField::UserLength, "U007");
    putText(memory, DealerField::MaintainDate, DealerField::TextLength, "2025-01-20");
    putText(memory, DealerField::Dealer, DealerField::TextLength, "DLR-0042");
    putText(memory, DealerField::StockDate, DealerField::TextLength, "2024-07-01");
    putText(memory, DealerField::SellDate, DealerField::TextLength, "2024-08-12");
    putText(memory, DealerField::Seller, DealerField::TextLength, "TALVORA SHOP");
    putText(memory, DealerField::Description, DealerField::DescriptionLength,
            "Antenna connector replaced");
    return memory;
}

void RadioPresets::SetModel(MemoryImage &memory, const QByteArray &model) {
    // The model is clipped to the field length before it is written.
    putText(memory, DealerField::Model, DealerField::ModelLength,
            model.left(DealerField::ModelLength));
}

void RadioPresets::SetBand(MemoryImage &memory, int band) {
    // The band is stored as one raw byte, and identReply later reads it back unchanged.
    memory.set(Dealer + DealerField::Band, static_cast<std::uint8_t>(band));
}

void RadioPresets::SetPassword(MemoryImage &memory, const QByteArray &password) {
    putText(memory, DealerField::Password, DealerField::PasswordLength,
            password.left(DealerField::PasswordLength));
}
