// Channel lists as CSV: rows to channel records, what is refused or changed and why, the
// import modes, the writer, and a full list written and read back.
#include "Bands.h"
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "ChannelCsv.h"
#include "ChannelCsvImport.h"
#include "DataFile.h"
#include "Language.h"
#include "TextHelpers.h"

#include <QTest>
#include <algorithm>
#include <functional>

using ChannelCsv::Kind;
using ChannelCsv::Reason;
using Mode = ChannelCsvImport::Mode;

// Registers the record and both enums as metatypes so QTest data columns can carry them and QFETCH
// can read them back in each case.
Q_DECLARE_METATYPE(FreData)
Q_DECLARE_METATYPE(ChannelCsv::Kind)
Q_DECLARE_METATYPE(ChannelCsv::Reason)

namespace {
const BandLimits Band2 = *Bands::ParseBandLimits(Bands::BandText(2));
const BandLimits Band5 = *Bands::ParseBandLimits(Bands::BandText(5)); // 430 - 439.995

// New's default channel at `rx` with the changes `edit` makes.
FreData channel(double rx, const std::function<void(FreData &)> &edit = {}) {
    FreData r;
    // Expected records start from the same defaults a new channel gets, so each case also asserts
    // that cells left empty or absent give exactly those defaults.
    SetDefaultChannel(r, rx);
    if (edit)
        edit(r);
    return r;
}

// The header the tone and shift cases are written under.
const QByteArray ToneHeader = "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                              "DtcsPolarity,RxDtcsCode,CrossMode\n";
// Everything else a row says.
const QByteArray RestHeader = "Location,Name,Frequency,Mode,Comment,Skip,Power,BusyLock,Reverse,"
                              "Talkaround,SQLMode,Tone,cToneFreq\n";
// The columns the writer puts first; writerLines checks that the written header is this list
// followed by the extra columns.
const QByteArray FullHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n";

// Reads against Band2 by default, so an expected OutOfBand in the tests below means outside 400 -
// 489.995 MHz.
ChannelCsv::ReadResult read(const QByteArray &text, const BandLimits &limits = Band2) {
    return ChannelCsv::Read(text, limits);
}

// Renders every report entry in English, one per line, for QVERIFY2 failure messages; it builds a
// fresh Language from the build folder on each call.
QString describe(const ChannelCsv::ReadResult &r) {
    Language en(binDir(), Language::English);
    QStringList lines;
    for (const auto &e : r.report)
        lines << ChannelCsv::Describe(en, e);
    return lines.join(QLatin1Char('\n'));
}

// A table of 199 programmed channels that between them use every value a channel can hold.
ChannelTable fullTable() {
    // Value-initialised, so every slot starts zeroed before numbering.
    ChannelTable t{};
    // Numbers the slots before any of them is filled.
    ResetChannelNumbers(t);
    // Slot 0 is the VFO, which the writer leaves out, so only slots 1 to ChannelCount - 1 become
    // rows; fullListRoundTrip expects 199 of them.
    SetDefaultChannel(t[0], 445.0);
    for (int i = 1; i < ChannelCount; ++i) {
        FreData &r = t[static_cast<std::size_t>(i)];
        // A distinct fill per channel, so a round trip that lost or moved these bytes would change
        // the serialized file.
        r.Reserved.fill(static_cast<std::uint8_t>(i)); // carried from the base file
        // TxDcsHigh is copied into the blank table in the round trips rather than set from the
        // rows.
        r.TxDcsHigh = static_cast<std::int16_t>(i % 2);
        // On the 2.5 kHz or the 6.25 kHz raster, across the band.
        const long long tenHz = 40000000LL + (i % 2 ? 250LL : 625LL) * (i * 131 % 3500);
        // tenHz counts tens of hertz, so dividing by 100000 gives MHz. For example, i = 1 gives
        // 40000000 + 250 * 131 = 40032750, which is 400.3275 MHz. The largest value, 625 * 3499
        // above the base, is 421.86875 MHz, so every receive frequency stays inside Band2.
        SetDefaultChannel(r, static_cast<double>(tenHz) / 100000.0);
        // Every third channel is left out of scanning, so both ScanAdd values are written and read
        // back.
        r.ScanAdd = static_cast<std::int16_t>(i % 3 != 0);
        // Bandwidth and Power each cycle through 0, 1 and 2, covering NFM, FM at 20 kHz and the
        // default FM, and all three power levels.
        r.Bandwidth = static_cast<std::int16_t>(i % 3);
        r.Power = static_cast<std::int16_t>(i % 3);
        // Every seventh channel is transmit-inhibited, which the writer shows as Duplex off with a
        // TXFreq cell.
        r.TxBan = static_cast<std::int16_t>(i % 7 == 0);
        // Shift cycles through simplex, plus and minus.
        r.ShiftDir = static_cast<std::int16_t>(i % 3);
        // Shifts of whole 12.5 kHz steps keep the transmit frequency on the raster; a simplex
        // channel may keep an unused offset.
        const long long shift = (i % 11 + 1) * 1250LL + (i % 2) * 500000LL;
        // With i = 1 the shift is 2 * 1250 + 500000 = 502500 tens of Hz, which is 5.025 MHz. Every
        // sixth simplex channel keeps an unused 0.6 MHz offset, so the writer must keep that
        // offset as well.
        r.Offset =
            r.ShiftDir == 0 ? (i % 6 == 0 ? 0.6 : 0.0) : static_cast<double>(shift) / 100000.0;
        // A minus shift that would take the transmit frequency below 400 MHz is turned into plus.
        // For example, i = 5 receives on 401.6375 MHz with a 5.075 MHz shift, which would give
        // 396.5625 MHz.
        if (r.ShiftDir == 2 && r.RxFreq - r.Offset < 400.0)
            r.ShiftDir = 1;
        // The transmit type follows i % 3 and the receive type follows i / 3 % 3, so all nine
        // transmit and receive combinations occur among the first nine channels.
        r.TxToneType = static_cast<std::int16_t>(i % 3);
        r.RxToneType = static_cast<std::int16_t>(i / 3 % 3);
        // CTCSS values are table indexes in 0 to 50; the receive index equals the transmit index
        // only when i is a multiple of 4.
        r.TxCtcss = static_cast<std::int16_t>(i % 51);
        r.RxCtcss = static_cast<std::int16_t>(i % 4 == 0 ? i % 51 : (i * 7) % 51);
        // A nine-bit DCS value; every fifth channel repeats it for receive, and the rest use a
        // different one.
        r.TxDcs = static_cast<std::int16_t>(i * 37 % 512);
        r.RxDcs = static_cast<std::int16_t>(i % 5 == 0 ? r.TxDcs : i * 11 % 512);
        // The two inversion flags vary independently, giving all four polarity letter pairs.
        r.TxDcsInv = static_cast<std::int16_t>(i % 2);
        r.RxDcsInv = static_cast<std::int16_t>(i / 2 % 2);
        // BusyLock is 1 only when a receive tone is set; without one it is 0 or 2, the
        // combinations a cell edit gives.
        r.BusyLock = static_cast<std::int16_t>(r.RxToneType ? i % 3 : (i % 2) * 2);
        r.Reverse = static_cast<std::int16_t>(i % 4 == 1);
        r.Net = static_cast<std::int16_t>(i % 4 == 3);
        // Tone squelch is set only on channels that have a receive tone.
        r.SqlCon = static_cast<std::int16_t>(r.RxToneType != 0 && i % 2);
        // The names include an empty one and others of up to six characters already in the fitted
        // form, so reading them back raises no NameFitted note.
        const char *const names[] = {"", "A", "RPT-1", "ZZ9", "446-00", "Q"};
        r.ChName.setText(QString::fromLatin1(names[i % 6]));
    }
    return t;
}
} // namespace

// Each private slot is a test run by QTest; a slot with the _data suffix fills the table that the
// slot of the same name without it runs once per row.
class TestChannelCsv : public QObject {
    Q_OBJECT
private slots:
    void rowsToRecords_data();
    void rowsToRecords();
    void refusedRows_data();
    void refusedRows();
    void changedRows_data();
    void changedRows();
    void badFiles_data();
    void badFiles();
    void spreadsheetHabits();
    void quotedLineEndsCountLines();
    void manyRowsAndDuplicates();
    void modes();
    void nothingTakenChangesNothing();
    void writerLines();
    void fullListRoundTrip();
    void heldFrequenciesComeBack_data();
    void heldFrequenciesComeBack();
    void refusedRowListedOnce();
    void reportTexts();
};

// Each case is one data row under a header, with the record it must produce; cells a case does not
// set are compared with the defaults.
void TestChannelCsv::rowsToRecords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<FreData>("expected");

    const auto tone = [](const char *row) { return ToneHeader + row + '\n'; };
    // Duplex
    QTest::newRow("simplex") << tone("1,446.000000,,0.000000,,,,,,,") << channel(446.0);
    QTest::newRow("simplex keeps its unused offset")
        << tone("1,446.000000,,0.600000,,,,,,,")
        << channel(446.0, [](FreData &r) { r.Offset = 0.6; });
    QTest::newRow("plus") << tone("1,440.000000,+,5.000000,,,,,,,")
                          << channel(440.0, [](FreData &r) {
                                 r.ShiftDir = 1;
                                 r.Offset = 5.0;
                             });
    QTest::newRow("minus") << tone("1,445.012500,-,5.000000,,,,,,,")
                           << channel(445.0125, [](FreData &r) {
                                  r.ShiftDir = 2;
                                  r.Offset = 5.0;
                              });
    // Under split, the Offset cell holds the transmit frequency: 441.5 is below 446.5, so the
    // result is a minus shift of 5.0 MHz.
    QTest::newRow("split below") << tone("5,446.500000,split,441.500000,,,,,,,")
                                 << channel(446.5, [](FreData &r) {
                                        r.ShiftDir = 2;
                                        r.Offset = 5.0;
                                    });
    // 439.9625 - 430.025 = 9.9375 MHz above the receive frequency, so the result is a plus shift.
    QTest::newRow("split above") << tone("5,430.025000,split,439.962500,,,,,,,")
                                 << channel(430.025, [](FreData &r) {
                                        r.ShiftDir = 1;
                                        r.Offset = 9.9375;
                                    });
    // A split to the receive frequency itself gives a plain simplex channel with the default
    // offset.
    QTest::newRow("split on itself")
        << tone("5,430.025000,split,430.025000,,,,,,,") << channel(430.025);
    // off sets only TxBan; with no TXFreq column the shift stays at its defaults.
    QTest::newRow("off") << tone("1,446.000000,off,0.000000,,,,,,,")
                         << channel(446.0, [](FreData &r) { r.TxBan = 1; });
    // The TXFreq cell gives back the shift an inhibited channel keeps: 446 - 436 gives a minus
    // shift of 10 MHz.
    QTest::newRow("off with its shift")
        << ToneHeader.trimmed() + ",TXFreq\n1,446.000000,off,10.000000,,,,,,,,436.000000\n"
        << channel(446.0, [](FreData &r) {
               r.TxBan = 1;
               r.ShiftDir = 2;
               r.Offset = 10.0;
           });
    // Blanks around cells are trimmed before the cells are parsed.
    QTest::newRow("blanks around cells")
        << tone(" 1 , 440.000000 , + , 5 ,,,,,,,") << channel(440.0, [](FreData &r) {
               r.ShiftDir = 1;
               r.Offset = 5.0;
           });

    // Tone modes; the columns a mode does not use still give the stored values.
    QTest::newRow("no tone keeps every value")
        << tone("1,446.000000,,0,,100.0,123.0,754,RN,131,Tone->Tone")
        << channel(446.0, [](FreData &r) {
               // With no Tone mode the types stay at 0, but each tone and code cell is still
               // stored: 100.0 is index 13, 123.0 is index 19, the codes are read as octal, and RN
               // inverts only the transmit code.
               r.TxCtcss = 13;
               r.RxCtcss = 19;
               r.TxDcs = 0754;
               r.RxDcs = 0131;
               r.TxDcsInv = 1;
           });
    // Tone sets only the transmit type, taking its tone from rToneFreq.
    QTest::newRow("Tone") << tone("1,446.000000,,0,Tone,100.0,88.5,023,NN,023,Tone->Tone")
                          << channel(446.0, [](FreData &r) {
                                 r.TxToneType = 1;
                                 r.TxCtcss = 13;
                             });
    // TSQL ignores rToneFreq; 67.0 from cToneFreq is index 1 and goes to both directions.
    QTest::newRow("TSQL takes cToneFreq for both")
        << tone("1,446.000000,,0,TSQL,100.0,67.0,023,NN,023,Tone->Tone")
        << channel(446.0, [](FreData &r) {
               r.TxToneType = r.RxToneType = 1;
               r.TxCtcss = r.RxCtcss = 1;
           });
    // DTCS ignores RxDtcsCode; code 754 goes to both directions.
    QTest::newRow("DTCS takes DtcsCode for both")
        << tone("1,446.000000,,0,DTCS,88.5,88.5,754,NN,131,Tone->Tone")
        << channel(446.0, [](FreData &r) {
               r.TxToneType = r.RxToneType = 2;
               r.TxDcs = r.RxDcs = 0754;
           });
    // Each CrossMode text gives the two tone types (1 for a tone, 2 for DCS, 0 for none), while
    // all four stored values come from their own columns whatever the types are.
    const struct {
        const char *cross;
        int tx, rx;
    } crosses[] = {{"Tone->Tone", 1, 1}, {"Tone->DTCS", 1, 2}, {"DTCS->Tone", 2, 1},
                   {"DTCS->DTCS", 2, 2}, {"->Tone", 0, 1},     {"->DTCS", 0, 2},
                   {"Tone->", 1, 0},     {"DTCS->", 2, 0}};
    for (const auto &c : crosses) {
        QTest::addRow("Cross %s", c.cross)
            << tone(QByteArray("1,446.000000,,0,Cross,100.0,88.5,023,NN,131,") + c.cross)
            << channel(446.0, [c](FreData &r) {
                   // In every cross row rToneFreq 100.0 gives transmit index 13, cToneFreq 88.5
                   // gives receive index 9, and the codes are 023 and 131.
                   r.TxToneType = static_cast<std::int16_t>(c.tx);
                   r.RxToneType = static_cast<std::int16_t>(c.rx);
                   r.TxCtcss = 13;
                   r.RxCtcss = 9;
                   r.TxDcs = 023;
                   r.RxDcs = 0131;
               });
    }
    // A row with all of FullHeader: NFM gives Bandwidth 0 and 1.0W gives Power 0.
    QTest::newRow("issue example 1")
        << FullHeader + "1,SIMPLX,446.006250,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,NFM,"
                        "6.25,,1.0W,,,,,\n"
        << channel(446.00625, [](FreData &r) {
               r.ChName.setText(QStringLiteral("SIMPLX"));
               r.TxToneType = r.RxToneType = 1;
               r.Bandwidth = 0;
               r.Power = 0;
           });
    // S clears ScanAdd, and the split to 441.5 gives a minus shift of 5.0 MHz.
    QTest::newRow("issue example 2")
        << FullHeader + "5,RPT-A,446.500000,split,441.500000,Cross,100.0,88.5,023,NN,131,"
                        "Tone->DTCS,NFM,12.50,S,1.0W,,,,,\n"
        << channel(446.5, [](FreData &r) {
               r.ChName.setText(QStringLiteral("RPT-A"));
               r.ShiftDir = 2;
               r.Offset = 5.0;
               r.TxToneType = 1;
               r.RxToneType = 2;
               r.TxCtcss = 13;
               r.RxDcs = 0131;
               r.Bandwidth = 0;
               r.Power = 0;
               r.ScanAdd = 0;
           });

    // Polarity: transmit first, then receive.
    const struct {
        const char *letters;
        int tx, rx;
    } polarities[] = {{"NN", 0, 0}, {"NR", 0, 1}, {"RN", 1, 0}, {"RR", 1, 1}, {"rn", 1, 0}};
    for (const auto &p : polarities) {
        QTest::addRow("DTCS %s", p.letters)
            << tone(QByteArray("1,446.000000,,0,Cross,88.5,88.5,023,") + p.letters +
                    ",754,DTCS->DTCS")
            << channel(446.0, [p](FreData &r) {
                   r.TxToneType = r.RxToneType = 2;
                   r.RxDcs = 0754;
                   r.TxDcsInv = static_cast<std::int16_t>(p.tx);
                   r.RxDcsInv = static_cast<std::int16_t>(p.rx);
               });
    }

    // Mode, skip, power and Talvora's own columns.
    const auto rest = [](const char *row) { return RestHeader + row + '\n'; };
    // Plain FM with no 20 kHz comment gives the default bandwidth; the writer writes Bandwidth 1
    // as FM with 20 kHz in the Comment cell.
    QTest::newRow("FM is 25 kHz") << rest("1,,446.000000,FM,,,,,,,,,") << channel(446.0);
    QTest::newRow("FM with 20 kHz") << rest("1,,446.000000,FM,20 kHz,,,,,,,,")
                                    << channel(446.0, [](FreData &r) { r.Bandwidth = 1; });
    // NFM wins over the comment, so the 20 kHz text is ignored here.
    QTest::newRow("NFM") << rest("1,,446.000000,nfm,20 kHz,,,,,,,,")
                         << channel(446.0, [](FreData &r) { r.Bandwidth = 0; });
    QTest::newRow("skipped") << rest("1,,446.000000,,,S,,,,,,,")
                             << channel(446.0, [](FreData &r) { r.ScanAdd = 0; });
    // Power cells map to the three levels: 1.0W is level 0 and 2.5W is level 1, and the writer
    // writes the default level as 5.0W.
    QTest::newRow("power watts") << rest("1,,446.000000,,,,2.5W,,,,,,")
                                 << channel(446.0, [](FreData &r) { r.Power = 1; });
    // A bare number is taken as watts, so 1 gives level 0.
    QTest::newRow("power bare digits")
        << rest("1,,446.000000,,,,1,,,,,,") << channel(446.0, [](FreData &r) { r.Power = 0; });
    QTest::newRow("power label") << rest("1,,446.000000,,,,mid,,,,,,")
                                 << channel(446.0, [](FreData &r) { r.Power = 1; });
    // busy gives BusyLock 2, Reverse on gives 1, and SQLMode tone sets SqlCon; TSQL with 88.5 sets
    // both tone types.
    QTest::newRow("own columns") << rest("1,AB,446.000000,,,,,busy,on,,tone,TSQL,88.5")
                                 << channel(446.0, [](FreData &r) {
                                        r.ChName.setText(QStringLiteral("AB"));
                                        r.BusyLock = 2;
                                        r.Reverse = 1;
                                        r.SqlCon = 1;
                                        r.TxToneType = r.RxToneType = 1;
                                    });
    // Taken as they are, although a cell edit would not make them: a radio may hold them.
    QTest::newRow("repeater lock and tone squelch without receive tone")
        << rest("1,,446.000000,,,,,Repeater,ON,ON,Tone,,") << channel(446.0, [](FreData &r) {
               // Repeater gives BusyLock 1, and the Talkaround column sets Net.
               r.BusyLock = 1;
               r.Reverse = r.Net = 1;
               r.SqlCon = 1;
           });
    QTest::newRow("repeater lock with a receive tone")
        << rest("1,,446.000000,,,,,Repeater,off,on,Carrier,TSQL,88.5")
        << channel(446.0, [](FreData &r) {
               r.BusyLock = 1;
               r.Net = 1;
               r.TxToneType = r.RxToneType = 1;
           });
}

// A case passes with exactly one row and no refusal; notes may appear, and the record must equal
// the expected one field for field.
void TestChannelCsv::rowsToRecords() {
    QFETCH(QByteArray, text);
    QFETCH(FreData, expected);
    const auto r = read(text);
    QVERIFY2(r.readable, qPrintable(describe(r)));
    QCOMPARE(r.rows.size(), std::size_t(1));
    for (const auto &e : r.report)
        QVERIFY2(e.kind != Kind::Refused, qPrintable(describe(r)));
    QCOMPARE(r.rows[0].record, expected);
}

// Each case is one row that is refused, with the column blamed and the reason.
void TestChannelCsv::refusedRows_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<ChannelCsv::Reason>("reason");

    const auto tone = [](const char *row) { return ToneHeader + row + '\n'; };
    const auto rest = [](const char *row) { return RestHeader + row + '\n'; };
    QTest::newRow("frequency empty") << tone("1,,,,,,,,,,") << "Frequency" << Reason::Missing;
    QTest::newRow("frequency text") << tone("1,abc,,,,,,,,,") << "Frequency" << Reason::NotANumber;
    QTest::newRow("frequency nan") << tone("1,nan,,,,,,,,,") << "Frequency" << Reason::NotANumber;
    // A frequency given in hertz is read as MHz and so falls outside the band.
    QTest::newRow("frequency in Hz")
        << tone("1,446000000,,,,,,,,,") << "Frequency" << Reason::OutOfBand;
    QTest::newRow("below the band")
        << tone("1,145.500000,,,,,,,,,") << "Frequency" << Reason::OutOfBand;
    // 489 + 5 = 494 MHz transmit is past 489.995, so Offset is blamed rather than Frequency.
    QTest::newRow("transmit outside")
        << tone("1,489.000000,+,5.000000,,,,,,,") << "Offset" << Reason::OutOfBand;
    QTest::newRow("plus without offset")
        << tone("1,446.000000,+,,,,,,,,") << "Offset" << Reason::Missing;
    QTest::newRow("split to nowhere")
        << tone("1,446.000000,split,x,,,,,,,") << "Offset" << Reason::NotANumber;
    QTest::newRow("duplex unknown")
        << tone("1,446.000000,both,0,,,,,,,") << "Duplex" << Reason::UnknownValue;
    QTest::newRow("tone unknown") << tone("1,446.000000,,0,DTCS-R,,,,,,") << "Tone"
                                  << Reason::UnknownValue;
    QTest::newRow("tone not in the table") << tone("1,446.000000,,0,Tone,69.4,88.5,023,NN,023,")
                                           << "rToneFreq" << Reason::NotACtcssTone;
    QTest::newRow("tone missing") << tone("1,446.000000,,0,TSQL,88.5,,023,NN,023,") << "cToneFreq"
                                  << Reason::Missing;
    QTest::newRow("dcs not octal")
        << tone("1,446.000000,,0,DTCS,88.5,88.5,089,NN,023,") << "DtcsCode" << Reason::NotADcsCode;
    QTest::newRow("dcs too long") << tone("1,446.000000,,0,Cross,88.5,88.5,023,NN,0230,->DTCS")
                                  << "RxDtcsCode" << Reason::NotADcsCode;
    QTest::newRow("polarity unknown") << tone("1,446.000000,,0,DTCS,88.5,88.5,023,NX,023,")
                                      << "DtcsPolarity" << Reason::UnknownValue;
    QTest::newRow("cross mode unknown") << tone("1,446.000000,,0,Cross,88.5,88.5,023,NN,023,->")
                                        << "CrossMode" << Reason::UnknownValue;
    // An empty CrossMode under Cross counts as UnknownValue, not Missing.
    QTest::newRow("cross mode missing") << tone("1,446.000000,,0,Cross,88.5,88.5,023,NN,023,")
                                        << "CrossMode" << Reason::UnknownValue;
    QTest::newRow("mode AM") << rest("1,,446.000000,AM,,,,,,,,,") << "Mode"
                             << Reason::UnsupportedMode;
    QTest::newRow("mode DV") << rest("1,,446.000000,DV,,,,,,,,,") << "Mode"
                             << Reason::UnsupportedMode;
    QTest::newRow("skip unknown") << rest("1,,446.000000,,,X,,,,,,,") << "Skip"
                                  << Reason::UnknownValue;
    QTest::newRow("power unknown")
        << rest("1,,446.000000,,,,lots,,,,,,") << "Power" << Reason::UnknownValue;
    // A negative wattage is not fitted to a level; it is refused as UnknownValue.
    QTest::newRow("power negative")
        << rest("1,,446.000000,,,,-1W,,,,,,") << "Power" << Reason::UnknownValue;
    QTest::newRow("busy lock unknown")
        << rest("1,,446.000000,,,,,maybe,,,,,") << "BusyLock" << Reason::UnknownValue;
}

void TestChannelCsv::refusedRows() {
    QFETCH(QByteArray, text);
    QFETCH(QString, column);
    QFETCH(ChannelCsv::Reason, reason);
    const auto r = read(text);
    QVERIFY(r.readable);
    QCOMPARE(r.dataRows, 1);
    QVERIFY(r.rows.empty());
    QCOMPARE(r.report.size(), std::size_t(1));
    QCOMPARE(r.report[0].line, 2);
    QCOMPARE(r.report[0].kind, Kind::Refused);
    QCOMPARE(r.report[0].column, column);
    QCOMPARE(r.report[0].reason, reason);
}

// Each case is a row that is taken but changed or noted, with the record it ends as and the single
// report entry it raises.
void TestChannelCsv::changedRows_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<ChannelCsv::Kind>("kind");
    QTest::addColumn<ChannelCsv::Reason>("reason");
    QTest::addColumn<FreData>("expected");

    const auto tone = [](const char *row) { return ToneHeader + row + '\n'; };
    const auto rest = [](const char *row) { return RestHeader + row + '\n'; };
    // 438.503 is 0.5 kHz from 438.5025 on the 2.5 kHz raster, closer than any 6.25 kHz point, so
    // it snaps there.
    QTest::newRow("off raster") << tone("1,438.503000,,0,,,,,,,") << "Frequency" << Kind::Changed
                                << Reason::Snapped << channel(438.5025);
    // 400.00125 is 1.25 kHz from both 400.0 and 400.0025; the tie goes to 400.0, which is also on
    // the 6.25 kHz raster.
    QTest::newRow("tie goes to 6.25 kHz") << tone("1,400.001250,,0,,,,,,,") << "Frequency"
                                          << Kind::Changed << Reason::Snapped << channel(400.0);
    // The transmit side snaps too: a 5.001 MHz offset becomes 5.0 and is reported under Offset.
    QTest::newRow("transmit off raster")
        << tone("1,440.000000,+,5.001,,,,,,,") << "Offset" << Kind::Changed << Reason::Snapped
        << channel(440.0, [](FreData &r) {
               r.ShiftDir = 1;
               r.Offset = 5.0;
           });
    // Names are upper-cased and a blank becomes a dash.
    QTest::newRow("name with blank and lower case")
        << rest("1,rpt a,446.000000,,,,,,,,,,") << "Name" << Kind::Changed << Reason::NameFitted
        << channel(446.0, [](FreData &r) { r.ChName.setText(QStringLiteral("RPT-A")); });
    // Names are cut to six characters.
    QTest::newRow("name too long")
        << rest("1,REPEATER,446.000000,,,,,,,,,,") << "Name" << Kind::Changed << Reason::NameFitted
        << channel(446.0, [](FreData &r) { r.ChName.setText(QStringLiteral("REPEAT")); });
    // Accents are dropped and a character with no plain letter becomes a dash.
    QTest::newRow("name accents and Chinese")
        << rest("1,Éte中,446.000000,,,,,,,,,,") << "Name" << Kind::Changed << Reason::NameFitted
        << channel(446.0, [](FreData &r) { r.ChName.setText(QStringLiteral("ETE-")); });
    // 4 W is closer to the default level than to 2.5 W, so the record keeps the default power.
    QTest::newRow("power between levels") << rest("1,,446.000000,,,,4W,,,,,,") << "Power"
                                          << Kind::Changed << Reason::PowerFitted << channel(446.0);
    // 3.75 W lies exactly between 2.5 W and 5.0 W, and it goes to the lower level.
    QTest::newRow("power half way")
        << rest("1,,446.000000,,,,3.75 W,,,,,,") << "Power" << Kind::Changed << Reason::PowerFitted
        << channel(446.0, [](FreData &r) { r.Power = 1; });
    // P is taken with a note, and the record keeps the default scan setting.
    QTest::newRow("priority scan") << rest("1,,446.000000,,,P,,,,,,,") << "Skip" << Kind::Note
                                   << Reason::PriorityScan << channel(446.0);
    // A value the mode does not use is not checked against the table; it only raises a note.
    QTest::newRow("unused tone not in the table")
        << tone("1,446.000000,,0,,69.4,,,,,") << "rToneFreq" << Kind::Note
        << Reason::UnusedValueIgnored << channel(446.0);
    QTest::newRow("unused polarity")
        << tone("1,446.000000,,0,TSQL,88.5,88.5,,XX,,") << "DtcsPolarity" << Kind::Note
        << Reason::UnusedValueIgnored
        << channel(446.0, [](FreData &r) { r.TxToneType = r.RxToneType = 1; });
    // An offset this large on a simplex row is dropped with a note, leaving the default offset.
    QTest::newRow("simplex offset too large")
        << tone("1,446.000000,,5000,,,,,,,") << "Offset" << Kind::Note << Reason::OffsetIgnored
        << channel(446.0);
    // An unknown column or a column given twice is noted against the header line; in the case of a
    // repeat, the first column is used.
    QTest::newRow("unknown column")
        << QByteArray("Location,Frequency,Colour\n1,446,red\n") << "Colour" << Kind::Note
        << Reason::UnknownColumn << channel(446.0);
    QTest::newRow("column twice") << QByteArray("Location,Frequency,frequency\n1,446,447\n")
                                  << "frequency" << Kind::Note << Reason::DuplicateColumn
                                  << channel(446.0);
}

void TestChannelCsv::changedRows() {
    QFETCH(QByteArray, text);
    QFETCH(QString, column);
    QFETCH(ChannelCsv::Kind, kind);
    QFETCH(ChannelCsv::Reason, reason);
    QFETCH(FreData, expected);
    const auto r = read(text);
    QVERIFY(r.readable);
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0].record, expected);
    QVERIFY2(r.report.size() == 1, qPrintable(describe(r)));
    const auto &e = r.report[0];
    QCOMPARE(e.line, kind == Kind::Note && e.reason >= Reason::UnknownColumn &&
                             e.reason <= Reason::DuplicateColumn
                         ? 1
                         : 2);
    QCOMPARE(e.column, column);
    QCOMPARE(e.kind, kind);
    QCOMPARE(e.reason, reason);
}

// Each case gives the line and reason of the last report entry, and whether the file counts as
// readable at all.
void TestChannelCsv::badFiles_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<ChannelCsv::Reason>("reason");
    QTest::addColumn<bool>("readable");

    QTest::newRow("empty") << QByteArray() << 1 << Reason::EmptyFile << false;
    // A BOM, a comment and blank lines with no header still count as an empty file.
    QTest::newRow("blanks and comments")
        << QByteArray("\xEF\xBB\xBF\r\n# a comment\r\n   \r\n") << 1 << Reason::EmptyFile << false;
    // When the first line is data, there is no header.
    QTest::newRow("no header") << QByteArray("1,SIMPLX,446.006250\n2,X,446.1\n") << 1
                               << Reason::NoHeader << false;
    QTest::newRow("no Frequency column")
        << QByteArray("# list\nLocation,Name\n1,A\n") << 2 << Reason::NoFrequencyColumn << false;
    QTest::newRow("no Location column")
        << QByteArray("Name,Frequency\nA,446\n") << 1 << Reason::NoLocationColumn << false;
    QByteArray junk(1, '\0');
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919 + 13) % 256);
    QTest::newRow("binary junk") << QByteArray("Location,Frequency\n1,446\n\n") + junk << 4
                                 << Reason::BinaryData << false;
    QTest::newRow("unclosed quote in the header")
        << QByteArray("Location,\"Frequency\n1,446\n") << 1 << Reason::UnclosedQuote << false;
    QTest::newRow("unclosed quote in a row")
        << QByteArray("Location,Name,Frequency\n1,A,446\n2,\"B,446.5\n3,C,447\n") << 3
        << Reason::UnclosedQuote << true;
    // A header with no rows is readable, though it is reported as NoRows.
    QTest::newRow("header only") << QByteArray("Location,Frequency\r\n\r\n") << 1 << Reason::NoRows
                                 << true;
    QByteArray big = FullHeader;
    const QByteArray row = "1,SIMPLX,446.006250,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,"
                           "NFM,6.25,,1.0W,,,,,\n";
    while (big.size() < 50 * 1024 * 1024)
        big += row;
    const int lineAtLimit =
        2 + static_cast<int>((ChannelCsv::MaxBytes - FullHeader.size()) / row.size());
    QTest::newRow("50 MB") << big << lineAtLimit << Reason::TooLarge << false;
}

// The last report entry must be the refusal. A refused file must give no rows, and a Replace built
// from a file with nothing taken must change nothing.
void TestChannelCsv::badFiles() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(ChannelCsv::Reason, reason);
    QFETCH(bool, readable);
    const auto r = read(text);
    QCOMPARE(r.readable, readable);
    QVERIFY(!r.report.empty());
    const auto &last = r.report.back();
    QCOMPARE(last.reason, reason);
    QCOMPARE(last.line, line);
    QCOMPARE(last.kind, Kind::Refused);
    // Whatever came before the bad part is taken; a file refused whole gives nothing.
    if (!readable)
        QVERIFY(r.rows.empty());
    if (reason == Reason::UnclosedQuote && readable)
        QCOMPARE(r.rows.size(), std::size_t(1));
    // Build runs even for refused files, so this also checks that an empty result cannot empty a
    // table.
    const auto plan = ChannelCsvImport::Build(ChannelTable{}, r, Mode::Replace);
    if (!readable || r.rows.empty())
        QVERIFY(plan.changes.empty());
}

// Rows are found by header names in any order and letter case, with semicolons as separators and
// decimal commas.
void TestChannelCsv::spreadsheetHabits() {
    // Semicolons, decimal commas, CRLF, a BOM, quotes, columns in another order and
    // trailing empty columns, as a spreadsheet saves them.
    const QByteArray text = "\xEF\xBB\xBF"
                            "# exported by hand\r\n"
                            "\"Name\";FREQUENCY;location;Offset;Duplex;;;\r\n"
                            "\"A;B\";446,500000;3;5,000000;-;;;\r\n"
                            "\r\n"
                            "\"Q\"\"Z\";  \"440,0\"  ;4;;;;;\r\n";
    const auto r = read(text);
    QVERIFY2(r.readable, qPrintable(describe(r)));
    QCOMPARE(r.rows.size(), std::size_t(2));
    QCOMPARE(r.rows[0].line, 3);
    QCOMPARE(r.rows[0].location, 3);
    QCOMPARE(r.rows[0].record, channel(446.5, [](FreData &x) {
                 x.ChName.setText(QStringLiteral("A-B"));
                 x.ShiftDir = 2;
                 x.Offset = 5.0;
             }));
    QCOMPARE(r.rows[1].line, 5);
    QCOMPARE(r.rows[1].location, 4);
    QCOMPARE(r.rows[1].record,
             channel(440.0, [](FreData &x) { x.ChName.setText(QStringLiteral("Q-Z")); }));

    // A comma file whose cells hold commas and quotes.
    const auto c = read("Location,Name,Frequency,Comment\n"
                        "7,\"X,Y\",\"446.000000\",\"say \"\"hi\"\", then go\"\n");
    // In a comma file the quoted cells may hold commas and doubled quotes; the Frequency cell is
    // read from inside its quotes.
    QVERIFY2(c.readable && c.rows.size() == 1, qPrintable(describe(c)));
    QCOMPARE(c.rows[0].location, 7);
    // The raw name is compared after TrimText, so any padding of the stored name does not matter.
    QCOMPARE(TrimText(c.rows[0].record.ChName.raw()), QStringLiteral("X-Y"));
}

void TestChannelCsv::quotedLineEndsCountLines() {
    // A cell over three lines: the next row starts on the file's line 5, and its refusal
    // says so.
    const auto r = read("Location,Name,Frequency,Comment\n"
                        "1,A,446,\"one\r\ntwo\rthree\"\n"
                        "2,B,999\n");
    QVERIFY(r.readable);
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.report.size(), std::size_t(1));
    QCOMPARE(r.report[0].line, 5);
    QCOMPARE(r.report[0].reason, Reason::OutOfBand);
}

// 10000 numbered rows followed by a second row for Location 5.
void TestChannelCsv::manyRowsAndDuplicates() {
    QByteArray text = "Location,Frequency\n";
    for (int i = 1; i <= 10000; ++i)
        text += QByteArray::number(i) + ",446.000000\n";
    text += "5,447.000000\n";
    const auto r = read(text);
    QVERIFY(r.readable);
    QCOMPARE(r.dataRows, 10001);
    const auto plan = ChannelCsvImport::Build(ChannelTable{}, r, Mode::Merge);
    QCOMPARE(plan.taken, 199);
    QCOMPARE(plan.refused, 10001 - 199);
    QCOMPARE(plan.report.front().line, 201); // Location 200
    QCOMPARE(plan.report.front().reason, Reason::NotAMemoryChannel);
    const auto &dup = plan.report.back();
    QCOMPARE(dup.line, 10002);
    QCOMPARE(dup.reason, Reason::DuplicateLocation);
    QCOMPARE(dup.args, (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    // The first row for a channel wins.
    QCOMPARE(ChannelCsvImport::Applied(ChannelTable{}, plan)[5].RxFreq, 446.0);

    // Beyond the row limit the rest is not read, with the line it stopped at.
    QByteArray huge = "Location,Frequency\n";
    // One row more than MaxRows: reading stops after MaxRows rows, and the report points at line
    // MaxRows + 2, the first unread row.
    for (int i = 0; i <= ChannelCsv::MaxRows; ++i)
        huge += "x\n";
    const auto h = read(huge);
    QCOMPARE(h.dataRows, ChannelCsv::MaxRows);
    QCOMPARE(h.report.back().reason, Reason::TooManyRows);
    QCOMPARE(h.report.back().line, ChannelCsv::MaxRows + 2);
}

// Channels 1, 2 and 4 are used, with a Reserved fill that lets the test see whether a channel's
// bytes survive.
void TestChannelCsv::modes() {
    ChannelTable base{};
    ResetChannelNumbers(base);
    for (int i : {1, 2, 4}) {
        SetDefaultChannel(base[i], 430.0 + i);
        base[i].Reserved.fill(0xA5);
    }
    // All five rows are read, since a Location problem is judged only when a plan is built: 0 is
    // the VFO, one Location is blank and 2 appears twice.
    const auto r = read("Location,Frequency,Name\n"
                        "2,446.1,TWO\n"
                        "0,446.2,VFO\n"
                        "9,446.3,NINE\n"
                        ",446.4,NONE\n"
                        "2,446.5,AGAIN\n");
    QVERIFY(r.readable);
    QCOMPARE(r.rows.size(), std::size_t(5));

    // Merge writes 2 and 9 and refuses the other three rows, leaving every channel not named
    // untouched.
    const auto merge = ChannelCsvImport::Build(base, r, Mode::Merge);
    QCOMPARE(merge.taken, 2);
    QCOMPARE(merge.refused, 3);
    auto t = ChannelCsvImport::Applied(base, merge);
    QCOMPARE(t[1], base[1]);
    QCOMPARE(t[4], base[4]);
    QCOMPARE(t[2].RxFreq, 446.1);
    QCOMPARE(t[2].Reserved, base[2].Reserved); // the row takes the channel's reserved bytes
    QCOMPARE(t[2].ChNo, 2);
    QCOMPARE(t[9].RxFreq, 446.3);
    QCOMPARE(t[0], base[0]);
    QCOMPARE(merge.changes.size(), std::size_t(2));
    QList<Reason> reasons;
    for (const auto &e : merge.report)
        reasons << e.reason;
    QCOMPARE(reasons, (QList<Reason>{Reason::NotAMemoryChannel, Reason::Missing,
                                     Reason::DuplicateLocation}));

    // Replace empties the used channels the file does not name (1 and 4), leaving 2 and 9 used.
    const auto replace = ChannelCsvImport::Build(base, r, Mode::Replace);
    t = ChannelCsvImport::Applied(base, replace);
    QCOMPARE(CountUsedChannels(t), 2);
    QCOMPARE(t[1].Used, 0);
    QCOMPARE(t[1].ScanAdd, 0);
    QCOMPARE(t[1].RxFreq, base[1].RxFreq); // emptied as a delete does: the values stay
    QCOMPARE(t[2].RxFreq, 446.1);

    // Append ignores Locations: five rows into the empty channels 3, 5, 6, 7, 8.
    const auto append = ChannelCsvImport::Build(base, r, Mode::Append);
    QCOMPARE(append.taken, 5);
    QCOMPARE(append.refused, 0);
    t = ChannelCsvImport::Applied(base, append);
    QCOMPARE(t[3].RxFreq, 446.1);
    QCOMPARE(t[5].RxFreq, 446.2);
    QCOMPARE(t[8].RxFreq, 446.5);
    QCOMPARE(t[9].Used, 0);

    // A full radio has no room.
    ChannelTable full = base;
    for (int i = 1; i < ChannelCount; ++i)
        SetDefaultChannel(full[i], 440.0);
    const auto none = ChannelCsvImport::Build(full, r, Mode::Append);
    QCOMPARE(none.taken, 0);
    QCOMPARE(none.report.size(), std::size_t(5));
    QCOMPARE(none.report[0].reason, Reason::NoEmptyChannel);
}

// Every row is refused, so the Replace plan is empty and channel 1 is not emptied.
void TestChannelCsv::nothingTakenChangesNothing() {
    ChannelTable base{};
    ResetChannelNumbers(base);
    SetDefaultChannel(base[1], 440.0);
    const auto r = read("Location,Frequency\n1,999\n2,abc\n");
    const auto plan = ChannelCsvImport::Build(base, r, Mode::Replace);
    QCOMPARE(plan.taken, 0);
    QCOMPARE(plan.refused, 2);
    QVERIFY(plan.changes.empty()); // a replace with nothing to put in empties nothing
}

// The writer leaves out the VFO and unused slots, ends lines with CRLF and adds TXFreq only for
// inhibited channels.
void TestChannelCsv::writerLines() {
    ChannelTable t{};
    ResetChannelNumbers(t);
    SetDefaultChannel(t[0], 445.0); // the VFO is not written
    t[1] = channel(446.00625, [](FreData &r) {
        r.ChName.setText(QStringLiteral("SIMPLX"));
        r.TxToneType = r.RxToneType = 1;
        r.Bandwidth = 0;
        r.Power = 0;
    });
    t[5] = channel(446.5, [](FreData &r) {
        r.ChName.setText(QStringLiteral("RPT-A"));
        r.ShiftDir = 2;
        r.Offset = 5.0;
        r.TxToneType = 1;
        r.RxToneType = 2;
        r.TxCtcss = 13;
        r.RxDcs = 0131;
        r.Bandwidth = 0;
        r.Power = 0;
        r.ScanAdd = 0;
    });
    t[7] = channel(440.0125, [](FreData &r) {
        r.TxBan = 1;
        r.ShiftDir = 1;
        r.Offset = 5.0;
        r.Bandwidth = 1;
        r.BusyLock = 2;
        r.Net = 1;
        r.TxToneType = 2;
        r.RxToneType = 2;
        r.TxDcs = 0754;
        r.RxDcs = 0754;
        r.TxDcsInv = 1;
        r.SqlCon = 1;
    });
    // Used set to 0, so this channel gives no line.
    t[9] = channel(440.0, [](FreData &r) { r.Used = 0; });
    // The lines are split on LF, so each keeps its CR, and the final empty element follows the
    // last line end.
    const QList<QByteArray> lines = ChannelCsv::Write(t, Band2).split('\n');
    QCOMPARE(lines.size(), 5);
    // The header is FullHeader followed by BusyLock, Reverse, Talkaround, SQLMode and TXFreq.
    QCOMPARE(lines[0], FullHeader.trimmed() + ",BusyLock,Reverse,Talkaround,SQLMode,TXFreq\r");
    QCOMPARE(lines[1], QByteArray("1,SIMPLX,446.006250,,0.000000,TSQL,88.5,88.5,023,NN,023,"
                                  "Tone->Tone,NFM,6.25,,1.0W,,,,,,OFF,OFF,OFF,Carrier,\r"));
    // A minus shift is written as "-" with the offset, not as split.
    QCOMPARE(lines[2], QByteArray("5,RPT-A,446.500000,-,5.000000,Cross,100.0,88.5,023,NN,131,"
                                  "Tone->DTCS,NFM,12.50,S,1.0W,,,,,,OFF,OFF,OFF,Carrier,\r"));
    // Duplex off keeps the offset, and TXFreq gives the transmit frequency, 440.0125 + 5 MHz.
    // Inverting only the transmit code writes RN, Bandwidth 1 writes FM with 20 kHz as the
    // comment, and BusyLock 2, Net and SqlCon write Busy, ON and Tone.
    QCOMPARE(lines[3], QByteArray("7,,440.012500,off,5.000000,DTCS,88.5,88.5,754,RN,754,"
                                  "Tone->Tone,FM,12.50,,5.0W,20 kHz,,,,,Busy,OFF,ON,Tone,"
                                  "445.012500\r"));
    QCOMPARE(lines[4], QByteArray());
}

// Every value fullTable sets must survive the writer and reader with no report entries.
void TestChannelCsv::fullListRoundTrip() {
    const ChannelTable original = fullTable();
    FileHeader header;
    const QByteArray dat = DataFile::Serialize(header, original);
    const QByteArray csv = ChannelCsv::Write(original, Band2);
    const auto r = read(csv);
    QVERIFY(r.readable);
    QCOMPARE(r.dataRows, 199);
    QVERIFY2(r.report.empty(), qPrintable(describe(r)));

    // Into the file it came from: byte for byte the same file.
    const auto plan = ChannelCsvImport::Build(original, r, Mode::Replace);
    QCOMPARE(plan.taken, 199);
    QVERIFY(plan.changes.empty());
    // Into an empty table: the same channels, and the same list again when written.
    ChannelTable blank{};
    ResetChannelNumbers(blank);
    blank[0] = original[0];
    for (int i = 1; i < ChannelCount; ++i) {
        blank[i].Reserved = original[i].Reserved;
        blank[i].TxDcsHigh = original[i].TxDcsHigh;
    }
    const ChannelTable imported =
        ChannelCsvImport::Applied(blank, ChannelCsvImport::Build(blank, r, Mode::Replace));
    QCOMPARE(DataFile::Serialize(header, imported), dat);
    QCOMPARE(ChannelCsv::Write(imported, Band2), csv);
}

// Each case changes channel 5 of fullTable to a frequency that typed input would not give, and
// gives how the same row is judged once the mark is removed.
void TestChannelCsv::heldFrequenciesComeBack_data() {
    QTest::addColumn<FreData>("held"); // channel 5 of a full list
    QTest::addColumn<QString>("column");
    QTest::addColumn<ChannelCsv::Kind>("typedKind"); // the same row without the mark
    QTest::addColumn<ChannelCsv::Reason>("typedReason");

    auto at = [](double rx, int shift, double offset, int txBan = 0) {
        FreData r = fullTable()[5];
        r.RxFreq = rx;
        r.ShiftDir = static_cast<std::int16_t>(shift);
        r.Offset = offset;
        r.TxBan = static_cast<std::int16_t>(txBan);
        return r;
    };
    // 488 + 5 = 493 MHz transmit, past the band; this is the frequency reportTexts describes.
    QTest::newRow("transmit above the band")
        << at(488.0, 1, 5.0) << "Offset" << Kind::Refused << Reason::OutOfBand;
    // 401 - 5 = 396 MHz, below the band. Since the channel is inhibited, the value is in the
    // TXFreq cell.
    QTest::newRow("transmit below the band, inhibited")
        << at(401.0, 2, 5.0, 1) << "TXFreq" << Kind::Refused << Reason::OutOfBand;
    // A 3.1 kHz offset puts the transmit frequency off the raster.
    QTest::newRow("transmit off the raster")
        << at(446.0, 1, 0.0031) << "Offset" << Kind::Changed << Reason::Snapped;
    QTest::newRow("receive off the raster")
        << at(446.0031, 0, 0.0) << "Frequency" << Kind::Changed << Reason::Snapped;
}

// A channel holding a frequency that a typed entry would not give comes back from its own
// export exactly, with a note; the same row typed without the mark is checked as typed.
void TestChannelCsv::heldFrequenciesComeBack() {
    QFETCH(FreData, held);
    QFETCH(QString, column);
    QFETCH(ChannelCsv::Kind, typedKind);
    QFETCH(ChannelCsv::Reason, typedReason);
    ChannelTable original = fullTable();
    original[5] = held;
    FileHeader header;
    const QByteArray dat = DataFile::Serialize(header, original);
    const QByteArray csv = ChannelCsv::Write(original, Band2);
    const QList<QByteArray> lines = csv.split('\n');
    // The marker must appear exactly once, so no other channel of fullTable is written as held.
    QCOMPARE(
        std::count_if(lines.cbegin(), lines.cend(),
                      [](const QByteArray &l) { return l.contains(ChannelCsv::AsHeldMarker); }),
        1);
    QVERIFY(lines[5].startsWith("5,"));
    QVERIFY(lines[5].contains(ChannelCsv::AsHeldMarker));

    const auto r = read(csv);
    QCOMPARE(r.rows.size(), std::size_t(199));
    QVERIFY2(r.report.size() == 1, qPrintable(describe(r)));
    QCOMPARE(r.report[0].line, 6);
    QCOMPARE(r.report[0].kind, Kind::Note);
    QCOMPARE(r.report[0].reason, Reason::KeptAsHeld);
    QCOMPARE(r.report[0].column, column);
    const auto plan = ChannelCsvImport::Build(original, r, Mode::Replace);
    QCOMPARE(plan.taken, 199);
    QVERIFY(plan.changes.empty());
    // This is the same blank-table round trip as fullListRoundTrip, so the held value must reach
    // the same bytes as well.
    ChannelTable blank{};
    ResetChannelNumbers(blank);
    blank[0] = original[0];
    for (int i = 1; i < ChannelCount; ++i) {
        blank[i].Reserved = original[i].Reserved;
        blank[i].TxDcsHigh = original[i].TxDcsHigh;
    }
    const ChannelTable imported =
        ChannelCsvImport::Applied(blank, ChannelCsvImport::Build(blank, r, Mode::Replace));
    QCOMPARE(DataFile::Serialize(header, imported), dat);
    QCOMPARE(ChannelCsv::Write(imported, Band2), csv);

    // Typed (no mark): outside the band is refused, off the raster snaps.
    QByteArray typed = lines[0] + '\n' + lines[5];
    typed.replace(ChannelCsv::AsHeldMarker, "");
    const auto t = read(typed);
    QVERIFY2(t.report.size() == 1, qPrintable(describe(t)));
    QCOMPARE(t.report[0].kind, typedKind);
    QCOMPARE(t.report[0].reason, typedReason);
    QCOMPARE(t.report[0].column, column);
}

// The first row is taken with its name fitted. The second is refused as a duplicate, and it must
// not also list its own name note.
void TestChannelCsv::refusedRowListedOnce() {
    const auto r = read("Location,Frequency,Name\n2,446.1,two\n2,446.2,again x\n");
    const auto plan = ChannelCsvImport::Build(ChannelTable{}, r, Mode::Merge);
    QCOMPARE(plan.taken, 1);
    QCOMPARE(plan.refused, 1);
    QCOMPARE(plan.changed, 1);
    // Wraps the plan's report in a ReadResult so that describe can print it.
    QVERIFY2(plan.report.size() == 2, qPrintable(describe({true, {}, plan.report, 2})));
    QCOMPARE(plan.report[0].line, 2);
    QCOMPARE(plan.report[0].reason, Reason::NameFitted);
    QCOMPARE(plan.report[1].line, 3);
    QCOMPARE(plan.report[1].kind, Kind::Refused);
    QCOMPARE(plan.report[1].reason, Reason::DuplicateLocation);
}

// The reason text carries the line, the column, the value, the band limits and the outcome, in
// each language.
void TestChannelCsv::reportTexts() {
    const auto r = read("Location,Frequency\n1,500\n");
    QCOMPARE(r.report.size(), std::size_t(1));
    const Language en(binDir(), Language::English), zh(binDir(), Language::Chinese);
    QCOMPARE(ChannelCsv::Describe(en, r.report[0]),
             QStringLiteral("line 2: Frequency: 500 MHz is outside the band (400 - 489.995 MHz) "
                            "(row refused)"));
    const QString chinese = ChannelCsv::Describe(zh, r.report[0]);
    QVERIFY2(chinese.startsWith(QStringLiteral("第 2 行: Frequency: 500 MHz 超出频段")),
             qPrintable(chinese));
    // A cell holding a placeholder is shown as it is.
    const auto p = read("Location,Frequency\n1,%2\n");
    QCOMPARE(ChannelCsv::Describe(en, p.report[0]),
             QStringLiteral("line 2: Frequency: \"%2\" is not a number (row refused)"));
    // Every reason has its text in both languages.
    for (int key = 6200; key <= 6246; ++key) {
        if (key == 6218 || key == 6219)
            continue;
        QVERIFY2(!en.LoadText(key).isEmpty(), qPrintable(QString::number(key)));
        QVERIFY2(!zh.LoadText(key).isEmpty(), qPrintable(QString::number(key)));
    }
    // An entry built by hand with one argument; ReasonText gives only the reason part, without the
    // line and column that Describe adds.
    ChannelCsv::Entry held;
    held.reason = Reason::KeptAsHeld;
    held.args = QStringList{QStringLiteral("493.000000")};
    QCOMPARE(ChannelCsv::ReasonText(en, held),
             QStringLiteral("493.000000 MHz kept as the radio held it (outside the band or off "
                            "the channel raster)"));
    QVERIFY(ChannelCsv::ReasonText(zh, held).startsWith(QStringLiteral("493.000000 MHz 按")));
}

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestChannelCsv)
#include "tst_channelcsv.moc"
