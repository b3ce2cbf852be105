/*
 * Edits the channel table in ProgramData, a cell or a whole record at a time, along with copy,
 * cut, paste, delete and new channel. Every change goes through Apply. Apply stores the record and
 * can re-check channel references. It emits recordChanged and dataEdited only when the record or
 * the option data changed. Frequencies are checked against the receive or transmit limits and
 * snapped, in whole 10 Hz units, to a 2.5 kHz or 6.25 kHz raster counted from the lower limit.
 */
#include "ChannelTableEditor.h"

#include "ChannelCodec.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
bool validIndex(int index) {
    return index >= 0 && index < ChannelCount;
}

std::int16_t int16Of(const QString &text) {
    return static_cast<std::int16_t>(NumberOr(text, 0));
}

// A number as the frequency box can hold it ("438.5", "438.", ".5"), or any other form the
// C locale reads. Infinite or NaN values are not numbers here.
std::optional<double> numberOf(const QString &text) {
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        static const QRegularExpression plain(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
        if (!plain.match(t).hasMatch())
            return std::nullopt;
        // The fallback builds a form the C locale reads: ".5" becomes "0.5" and "438." becomes
        // "438".
        QString padded = t;
        if (padded.startsWith(QLatin1Char('.')))
            padded.prepend(QLatin1Char('0'));
        if (padded.endsWith(QLatin1Char('.')))
            padded.chop(1);
        v = QLocale::c().toDouble(padded, &ok);
    }
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double round5(double v) {
    // Rounds to five decimals of a MHz, the 10 Hz step of the records.
    return std::round(v * 100000.0) / 100000.0;
}

// Round half to even, as the raster arithmetic expects.
long long toTenHertz(double mhz) {
    // The caller's rounding mode is restored afterwards. Example: 438.5 MHz gives 43850000.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(mhz * 100000.0);
    std::fesetround(saved);
    return static_cast<long long>(r);
}
} // namespace

ChannelTableEditor::ChannelTableEditor(ProgramData &data, QObject *parent)
    : QObject(parent), m_data(data) {}

bool ChannelTableEditor::Apply(int index, const FreData &record, bool checkRefs) {
    if (!validIndex(index))
        return false;
    FreData &target = m_data.channels[index];
    const FreData before = target;
    const OptionData optionBefore = m_data.option();
    target = record;
    // ChNo always follows the slot, whatever the given record holds.
    target.ChNo = static_cast<std::int16_t>(index);
    if (checkRefs)
        CheckChannelRefs(m_data.channels, m_data.option());
    // The option data is compared too, because CheckChannelRefs may change it even when the record
    // itself is unchanged.
    const bool changed = !(before == target) || !(optionBefore == m_data.option());
    if (changed) {
        emit recordChanged(index);
        emit dataEdited();
    }
    return changed;
}

// A frequency already on either raster is kept; otherwise the smaller of the two corrections is
// applied, the 6.25 kHz one on a tie. Example, limit 400: 400.0130 gives D 1300, both corrections
// -50, result 400.0125. 400.0060 gives D 600, corrections -100 and +25, result 400.00625.
double ChannelTableEditor::SnapToRaster(double f, double lowerLimit) {
    const long long F = toTenHertz(f);
    const long long D = F - toTenHertz(lowerLimit);
    const long long r1 = D % 250; // 2.5 kHz
    const long long r2 = D % 625; // 6.25 kHz
    if (r1 == 0 || r2 == 0)
        return static_cast<double>(F) / 100000.0;
    const long long c1 = r1 < 125 ? -r1 : 250 - r1;
    const long long c2 = 2 * r2 < 625 ? -r2 : 625 - r2;
    const long long c = std::llabs(c2) > std::llabs(c1) ? c1 : c2;
    return static_cast<double>(F + c) / 100000.0;
}

// A value that is not a number gives the lower limit and a warning. Values outside the limits are
// clamped to them with a warning and are not snapped.
double ChannelTableEditor::checkEntry(double value, bool numeric, double lower, double upper) {
    // Limits are compared at the 10 Hz resolution of the records, so that a value computed
    // back from a clamped one (rx + offset) does not trip over floating-point noise.
    if (!numeric || CompareScaled(value, lower, 5) < 0) {
        emit frequencyWarning();
        return lower;
    }
    if (CompareScaled(value, upper, 5) > 0) {
        emit frequencyWarning();
        return upper;
    }
    return SnapToRaster(value, lower);
}

double ChannelTableEditor::checkEntry(const QString &text, double lower, double upper) {
    const auto v = numberOf(text);
    return checkEntry(v.value_or(0.0), v.has_value(), lower, upper);
}

double ChannelTableEditor::CheckRxEntry(const QString &text) {
    return checkEntry(text, m_data.limits.rxLow, m_data.limits.rxHigh);
}

double ChannelTableEditor::CheckTxEntry(const QString &text) {
    return checkEntry(text, m_data.limits.txLow, m_data.limits.txHigh);
}

void ChannelTableEditor::storeTxFrequency(FreData &r, const QString &text) {
    const double R = r.RxFreq;
    const double T = CheckTxEntry(text);
    // ShiftDir is 0 for equal, 1 for transmit above receive and 2 for below, compared at six
    // decimals. Example: R 438.5 and T 433.5 give 2 and d 5; B 433.5 is checked again and Offset
    // becomes 5.
    const int cmp = CompareScaled(T, R, 6);
    r.ShiftDir = static_cast<std::int16_t>(cmp == 0 ? 0 : (cmp > 0 ? 1 : 2));
    const double d = std::fabs(T - R);
    // A NaN distance leaves only the direction updated.
    if (std::isnan(d))
        return;
    // Rebuilding the transmit frequency from R and the distance, then checking it again, keeps
    // Offset in step with a transmit frequency inside the limits.
    const double B = r.ShiftDir == 2 ? R - d : R + d;
    const double T2 = round5(checkEntry(B, true, m_data.limits.txLow, m_data.limits.txHigh));
    r.Offset = round5(r.ShiftDir == 2 ? R - T2 : T2 - R);
}

void ChannelTableEditor::ModifyFreData(int index, int column, const QString &value, int kind) {
    if (!validIndex(index))
        return;
    FreData r = m_data.channels[index];
    const std::int16_t n = int16Of(value);
    switch (column) {
    case 1: {
        // A receive text that is not a number leaves the channel unchanged.
        const auto rx = numberOf(value);
        if (!rx)
            return;
        r.RxFreq = *rx;
        // The transmit frequency keeps direction and offset, and is checked again.
        storeTxFrequency(r, TxFromRx(r.ShiftDir, r.Offset, r.RxFreq));
        break;
    }
    case 2:
        storeTxFrequency(r, value);
        break;
    case 3:
        r.ChName.setText(TrimText(value));
        break;
    case 4:
        r.Bandwidth = n;
        break;
    case 5:
        r.Power = n;
        break;
    case 6:
        r.BusyLock = n;
        if (r.RxToneType == 0 && r.BusyLock == 1)
            r.BusyLock = 0; // the repeater lock needs a receive tone
        break;
    case 7:
        r.TxBan = n;
        break;
    case 8:
        r.ScanAdd = n;
        break;
    case 9:
        // Reverse and Net exclude each other: setting either to 1 clears the other.
        r.Reverse = n;
        if (r.Reverse == 1)
            r.Net = 0;
        break;
    case 10:
        r.Net = n;
        if (r.Net == 1)
            r.Reverse = 0;
        break;
    case 11:
        if (kind == 0) {
            r.RxToneType = n;
            if (r.RxToneType == 0) {
                r.SqlCon = 0;
                if (r.BusyLock == 1)
                    r.BusyLock = 0;
            }
        } else if (kind == 1) {
            r.RxCtcss = n;
        } else if (kind == 2) {
            // The DCS value carries the inversion as multiples of 512: 531 gives code 19 with
            // inversion 1.
            r.RxDcs = static_cast<std::int16_t>(n % 512);
            r.RxDcsInv = static_cast<std::int16_t>(n / 512);
        }
        break;
    case 12:
        if (kind == 0) {
            r.TxToneType = n;
        } else if (kind == 1) {
            r.TxCtcss = n;
        } else if (kind == 2) {
            r.TxDcs = static_cast<std::int16_t>(n % 512);
            r.TxDcsInv = static_cast<std::int16_t>(n / 512);
        }
        break;
    case 13:
        r.SqlCon = n;
        // The squelch condition stays 0 while there is no receive tone.
        if (r.RxToneType == 0)
            r.SqlCon = 0;
        break;
    default:
        return;
    }
    // Cell edits skip the reference check.
    Apply(index, r, false);
}

void ChannelTableEditor::CopyChannel(int index) {
    if (validIndex(index))
        m_clipboard = m_data.channels[index];
}

void ChannelTableEditor::CutChannel(int index) {
    if (!validIndex(index))
        return;
    CopyChannel(index);
    DeleteChannel(index);
    // If DeleteChannel refused, this call still re-checks the references for the unchanged slot.
    Apply(index, m_data.channels[index], true);
}

void ChannelTableEditor::PasteChannel(int index) {
    if (!validIndex(index))
        return;
    if (m_clipboard.Used == 0) {
        // Pasting an empty channel empties the target.
        DeleteChannel(index);
        Apply(index, m_data.channels[index], true);
        return;
    }
    Apply(index, m_clipboard, true);
}

bool ChannelTableEditor::DeleteChannel(int index) {
    // Channel 0 and the last used channel are never deleted; false reports the refusal.
    if (!validIndex(index) || index == 0)
        return false;
    if (CountUsedChannels(m_data.channels) <= 1)
        return false;
    FreData r = m_data.channels[index];
    // A deleted slot keeps its other fields; only Used and ScanAdd are cleared.
    r.Used = 0;
    r.ScanAdd = 0;
    Apply(index, r, true);
    return true;
}

void ChannelTableEditor::NewChannelFromRx(int index, double rxFreq) {
    if (!validIndex(index))
        return;
    FreData r = m_data.channels[index];
    // SetDefaultChannel fills the record starting from the slot's current contents.
    SetDefaultChannel(r, rxFreq);
    Apply(index, r, true);
}
