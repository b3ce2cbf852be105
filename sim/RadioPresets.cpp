#include "RadioPresets.h"
#include "WriteImage.h"

#include "Bands.h"
#include "ChannelCodec.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"
#include "TransferPlan.h"

#include <cmath>

namespace {
constexpr int Dealer = ImageMap::DealerBlock;

void putText(MemoryImage &m, int offset, int length, const QByteArray &text) {
    for (int k = 0; k < length; ++k)
        m.set(offset + k, k < text.size() ? static_cast<std::uint8_t>(text.at(k)) : 0x00);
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
    r.RxFreq = fromTenHertz(lo + (static_cast<std::int64_t>(i) * 7919 % steps) * 625);
    static const std::int64_t offsets[] = {0, 100000, 160000, 60000, 25000, 199375};
    r.ShiftDir = static_cast<std::int16_t>(i % 3);
    r.Offset = fromTenHertz(offsets[i % 6]);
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
    r.TxDcsHigh = static_cast<std::int16_t>(r.TxDcs / 256);
    r.RxDcsHigh = static_cast<std::int16_t>(r.RxDcs / 256);
    r.BusyLock = static_cast<std::int16_t>((i / 4) % 3);
    r.ChName.setText(nameFor(i));
    return r;
}

BandLimits limitsOf(int band) {
    return Bands::ParseBandLimits(Bands::BandText(band)).value_or(BandLimits{400, 490, 400, 490});
}
} // namespace

std::optional<RadioPresets::Preset> RadioPresets::ParsePreset(const QString &name) {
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
    for (int u = 0; u < TransferPlan::UnitCount; ++u)
        if (plan.mark(u) != TransferPlan::None)
            memory.setBytes(u * 16, encoded.bytes(u * 16, 16));

    // The dealer block as a radio leaves the factory and a dealer sells it.
    for (int k = 0; k < ImageMap::DealerBlockSize; ++k)
        memory.set(Dealer + k, 0x00);
    SetModel(memory, QByteArrayLiteral("MZ-402T"));
    putText(memory, Dealer + 0x07, 4, "0102");
    memory.set(Dealer + 0x0B, 0x01);
    memory.set(Dealer + 0x0C, 0x05);
    SetBand(memory, band);
    memory.set(Dealer + 0x0E, 0x02);
    putText(memory, Dealer + 0x19, 4, "0595");
    putText(memory, Dealer + 0x20, 16, "2024061500000042");
    putText(memory, Dealer + 0x30, 16, "2024-06-15");
    putText(memory, Dealer + 0x40, 8, "06-1-E-1");
    putText(memory, Dealer + 0x48, 4, "U007");
    putText(memory, Dealer + 0x50, 16, "2025-01-20");
    putText(memory, Dealer + 0x60, 16, "DLR-0042");
    putText(memory, Dealer + 0x70, 16, "2024-07-01");
    putText(memory, Dealer + 0x80, 16, "2024-08-12");
    putText(memory, Dealer + 0x90, 16, "TALVORA SHOP");
    putText(memory, Dealer + 0xA0, 96, "Antenna connector replaced");
    return memory;
}

void RadioPresets::SetModel(MemoryImage &memory, const QByteArray &model) {
    putText(memory, Dealer, 7, model.left(7));
}

void RadioPresets::SetBand(MemoryImage &memory, int band) {
    memory.set(Dealer + 0x0D, static_cast<std::uint8_t>(band));
}

void RadioPresets::SetPassword(MemoryImage &memory, const QByteArray &password) {
    putText(memory, ImageMap::PasswordBlock + 12, 4, password.left(4));
}
