/*
 * Drives TransferEngine through whole reads, writes, verifies and dealer reads against FakePort
 * and FakeRadio, with FakeUser taking the messages, questions and end reports. Rig wires these
 * together: each frame the engine writes goes to radio.receive, and LinePump hands the radio's
 * echo and answers back to the engine, firing timer ticks when nothing comes, until the transfer
 * stops. The tests fix the exact request order, per-unit retry budgets, identity and password
 * checks, what data the engine takes over, and how port loss, Cancel, a user stop and questions
 * answered later end a transfer. Expected texts come from data.language by key, so they follow the
 * chosen language.
 */
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DocumentFile.h"
#include "FakeLink.h"
#include "MemoryImage.h"
#include "MessageLines.h"
#include "ProgramData.h"
#include "SafeTextKeys.h"
#include "SettingsCodec.h"
#include "TransferEngine.h"
#include "TransferMessages.h"
#include "TransferPlan.h"

#include <QSet>
#include <QTest>

using Fault = FakeRadio::Fault;
using Feed = LinePump::Feed;

namespace {

// Gives a channel its number and the default settings for the receive frequency rx.
FreData channel(int n, double rx) {
    FreData r;
    r.ChNo = static_cast<std::int16_t>(n);
    SetDefaultChannel(r, rx);
    return r;
}

// A channel table with the VFO and channels 1, 2, 9 and 199 in use.
ChannelTable sampleTable() {
    // Channel numbers are reset first so that every slot of the table, in use or not, carries its
    // own number.
    ChannelTable t{};
    ResetChannelNumbers(t);
    t[0] = channel(0, 430.0);
    for (int n : {1, 2, 9, 199})
        t[n] = channel(n, 400.0 + n * 0.0125);
    t[9].ChName.setText(QStringLiteral("NINE"));
    t[199].ScanAdd = 0;
    return t;
}

// Encodes channels and then settings into a fresh image and returns its bytes; the plan is thrown
// away, and the result is what a write must leave in data.image.
QByteArray imageOf(ChannelTable table, const OptionData &option) {
    MemoryImage image;
    TransferPlan plan;
    EncodeChannels(table, image, plan);
    EncodeSettings(option, image, plan);
    return image.toByteArray();
}

// Adds the address as four upper-case hex digits after the prefix: ("R", {0x20}) gives "R0020" and
// 0x18C0 gives "R18C0".
QStringList unitNames(const char *prefix, std::initializer_list<int> addresses) {
    QStringList names;
    for (int a : addresses)
        names << QString::fromLatin1(prefix) +
                     QStringLiteral("%1").arg(a, 4, 16, QChar(u'0')).toUpper();
    return names;
}

// Every pass opens with the handshake, the identification and a read of the unit at 0x3D40, which
// holds the password.
const QStringList Preamble{"PROGRAM", "IDENT", "R3D40"};

// The main pass of the sample table, as a read or a write must send it.
const QStringList SampleReadOrder =
    Preamble +
    unitNames("R", {0x3240, 0x3250, 0x3260, 0x3270, 0x0000, 0x0010, 0x0020, 0x0030, 0x0100, 0x0110,
                    0x18C0, 0x18D0, 0x1900, 0x1910, 0x3300, 0x3310, 0x3340, 0x3380}) +
    QStringList{"END"};
// A write sends the channel units first, then the in-use bitmap 0x3240–0x3270, then the settings
// units; a read asks for the bitmap first because it decides which channel units are read.
const QStringList SampleWriteOrder =
    Preamble +
    unitNames("W", {0x0000, 0x0010, 0x0020, 0x0030, 0x0100, 0x0110, 0x18C0, 0x18D0, 0x1900, 0x1910,
                    0x3240, 0x3250, 0x3260, 0x3270, 0x3300, 0x3310, 0x3340, 0x3380}) +
    QStringList{"END"};

// The password takes four bytes at 0x3D4C; leftJustified pads with NUL and cuts longer input, so
// "" writes four zero bytes and "77" writes '7','7',0,0.
void setPassword(FakeRadio &radio, const QByteArray &four) {
    radio.memory.replace(0x3D4C, 4, four.leftJustified(4, '\0', true));
}

// Members are built in the order declared, so data, port, radio and user exist before the engine,
// which is given references to them, and the pump comes last.
struct Rig {
    ProgramData data{binDir()};
    FakePort port;
    FakeRadio radio;
    FakeUser user;
    TransferEngine engine{data, port, user};
    LinePump pump{port, radio, LinePump::Feed::Whole, 0, {}};

    Rig() {
        port.listener = &engine;
        user.engine = &engine;
        user.language = &data.language;
        // Each frame the engine writes goes straight to the radio, which queues its echo and
        // answer for the pump to hand back.
        port.onWrite = [this](const QByteArray &frame) { radio.receive(frame); };
        // Any name that is not empty lets PrepareRead open the fake port; prepareFailure shows
        // that an empty name is refused.
        data.portName = QStringLiteral("ttyFAKE");
    }
    QString text(int key) const { return data.language.LoadText(key); }

    // Returns false only when the engine refuses to start; whether the transfer succeeded is read
    // from user.ended.
    bool read() {
        if (!engine.PrepareRead() || !engine.StartRead())
            return false;
        return pump.run();
    }
    bool write() {
        // EncodeForWrite must come between prepare and start, since StartWrite refuses an image
        // that has not been encoded.
        if (!engine.PrepareWrite() || !engine.EncodeForWrite() || !engine.StartWrite())
            return false;
        return pump.run();
    }
    void loadSampleRadio() {
        OptionData option;
        SetOptionDefaults(option);
        option.PowerOnText.setText(QStringLiteral("HELLO"));
        option.ScanInfo = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Pads the encoded image to 16384 bytes so that the fake radio holds every address up to
        // 0x4000.
        radio.memory = imageOf(sampleTable(), option).leftJustified(16384, '\0');
    }
    // Builds the single expected end report; the mode is 1 for a read, 2 for a write, 3 for a
    // dealer read and 4 for a verify, as the tests below use them.
    QList<QPair<int, bool>> endedOnce(int mode, bool success) const {
        return {qMakePair(mode, success)};
    }
};
} // namespace

class TestTransferEngine : public QObject {
    Q_OBJECT
private slots:
    void progressPercent_data();
    void progressPercent();
    void modelDisplayName_data();
    void modelDisplayName();
    void readPlanFollowsTheInUseBitmap();

    void fullRead_data();
    void fullRead();
    void emptyRadioReadsTenUnits();
    void progressOfARead();
    void fullWrite_data();
    void fullWrite();
    void verifiedWriteReadsBackExactlyTheUnitsSent();
    void verifiedWriteFailsNamingWhatTheRadioHolds();
    void readBackWithoutAnswerFailsTheWrite();
    void verifyAloneSendsNoDataFrame();
    void compareReadLeavesTheDataAlone();
    void dealerRead_data();
    void dealerRead();

    void faultyUnitReply_data();
    void faultyUnitReply();
    void lateReplyIsRefusedThenRecovered_data();
    void lateReplyIsRefusedThenRecovered();
    void resendRequestsNeverExhaustTheBudget();
    void strayByteIsNoAcknowledgement();
    void retryDialog_data();
    void retryDialog();
    void retryResumesWithTheFailedUnit_data();
    void retryResumesWithTheFailedUnit();
    void dealerReadWithoutAnswerEndsWithoutDialog();
    void endUnansweredSucceeds();

    void identity_data();
    void identity();
    void password_data();
    void password();
    void passwordIsRemembered();

    void prepareFailure_data();
    void prepareFailure();
    void handshakeCannotBeSent();
    void encodeFailureClosesThePort_data();
    void encodeFailureClosesThePort();
    void portVanishesDuringTransfer();
    void portVanishesWhileRetryIsAsked();
    void portVanishesWhilePasswordIsAsked();
    void retryWithThePortGoneForGood();
    void messagesInChinese();
    void eventsWhileAskingAreIgnored();
    void misuseIsRefused();
    void cancel();
    void stopByUser_data();
    void stopByUser();
    void questionsWaitForTheirAnswer();
};

// Halves round to the even neighbour: 12.5 gives 12, 37.5 gives 38 and 2.5 gives 2; zero units
// give 0 rather than a division by zero.
void TestTransferEngine::progressPercent_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("one of eight, 12.5") << 1 << 8 << 12;
    QTest::newRow("three of eight, 37.5") << 3 << 8 << 38;
    QTest::newRow("five of eight, 62.5") << 5 << 8 << 62;
    QTest::newRow("one of 200, 0.5") << 1 << 200 << 0;
    QTest::newRow("three of 200, 1.5") << 3 << 200 << 2;
    QTest::newRow("five of 200, 2.5") << 5 << 200 << 2;
    QTest::newRow("one of three, 33.3") << 1 << 3 << 33;
    QTest::newRow("two of three, 66.7") << 2 << 3 << 67;
    QTest::newRow("all") << 10 << 10 << 100;
    QTest::newRow("no units") << 0 << 0 << 0;
}

void TestTransferEngine::progressPercent() {
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(TransferEngine::ProgressPercent(done, total), percent);
}

// The model is cut at the first NUL and trailing blanks are dropped before an exact,
// case-sensitive match; only "MZ-402T" gets a display name, and any other model is shown trimmed.
void TestTransferEngine::modelDisplayName_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("shown");
    QTest::newRow("expected") << "MZ-402T"
                              << "Talvora UHF";
    QTest::newRow("trailing blanks") << "MZ-402T  "
                                     << "Talvora UHF";
    QTest::newRow("cut at NUL") << QString::fromLatin1("MZ-402T\0xx", 10) << "Talvora UHF";
    QTest::newRow("other") << "XYZ "
                           << "XYZ";
    QTest::newRow("case differs") << "mz-402t"
                                  << "mz-402t";
}

void TestTransferEngine::modelDisplayName() {
    QFETCH(QString, model);
    QFETCH(QString, shown);
    QCOMPARE(TransferEngine::ModelDisplayName(model), shown);
}

void TestTransferEngine::readPlanFollowsTheInUseBitmap() {
    MemoryImage image;
    // Channel n is bit n-1 of byte 0x3240 + (n-1)/8: channel 199 is bit 6 of 0x3258 (24 × 8 + 6 =
    // 198), and channel 1 is bit 0 of 0x3240.
    image.set(0x3258, 0x40); // channel 199
    image.set(0x3240, 0x01); // channel 1
    TransferPlan plan;
    // Each channel in use adds its two units at (n-1) × 32, so 0x000/0x001 and 0x18C/0x18D here,
    // and six fixed units are always planned, giving 4 + 6 = 10.
    QCOMPARE(TransferEngine::BuildReadPlan(plan, image), 10);
    for (int unit : {0x000, 0x001, 0x18C, 0x18D, 0x190, 0x191, 0x330, 0x331, 0x334, 0x338})
        QCOMPARE(plan.mark(unit), TransferPlan::Main);
    QCOMPARE(plan.mark(0x002), TransferPlan::None);
    // NextPlannedUnit answers with an address, not a unit index: from 0x20, channel 2's units are
    // unmarked, so the next planned one is 0x18C0, and nothing after 0x3390 gives EndOfImage.
    QCOMPARE(TransferEngine::NextPlannedUnit(plan, 0x20, 1), 0x18C0);
    QCOMPARE(TransferEngine::NextPlannedUnit(plan, 0x3390, 1), TransferEngine::EndOfImage);
}

// The pump hands the radio's bytes over in one piece or one byte at a time, and the radio may add
// a stray byte after its reply.
void TestTransferEngine::fullRead_data() {
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<bool>("trailingByte");
    QTest::newRow("whole") << Feed::Whole << false;
    QTest::newRow("byte by byte") << Feed::ByteByByte << false;
    QTest::newRow("trailing byte") << Feed::ByteByByte << true;
}

void TestTransferEngine::fullRead() {
    QFETCH(Feed, feed);
    QFETCH(bool, trailingByte);
    Rig rig;
    rig.loadSampleRadio();
    rig.radio.band = 4;
    rig.pump.feed = feed;
    rig.radio.trailingByte = trailingByte;
    // The read must replace these: afterwards the file name is "new.dat", the document is untitled
    // and it is not marked modified.
    rig.data.enteredPassword.clear();
    rig.data.fileName = QStringLiteral("old.dat");
    rig.data.untitled = false;

    // The expected result decodes the radio's memory into a copy of the current data, the same way
    // the engine must.
    ChannelTable expected = rig.data.channels;
    MemoryImage radioImage;
    radioImage.fromByteArray(rig.radio.memory);
    DecodeChannels(radioImage, expected);
    OptionData expectedOption = rig.data.option();
    DecodeSettings(radioImage, expectedOption);

    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2004)});
    QVERIFY(!rig.text(2004).isEmpty());
    QVERIFY(rig.data.channels == expected);
    QVERIFY(rig.data.option() == expectedOption);
    QCOMPARE(rig.data.bandCode, 4);
    QCOMPARE(rig.data.fileName, QStringLiteral("new.dat"));
    QVERIFY(rig.data.untitled);
    QVERIFY(!rig.data.IsModified());
    QVERIFY(!rig.port.opened);
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::None);
    QCOMPARE(rig.engine.state(), TransferEngine::State::Idle);
    // 300 ms is the last time-out the engine set on the port.
    QCOMPARE(rig.port.timerMs, 300);
    if (!trailingByte) {
        QCOMPARE(rig.radio.requests, SampleReadOrder);
        // Without stray bytes, every request is answered at once, so no time-out ever fires.
        QCOMPARE(rig.pump.ticks, 0);
    } else {
        // Every stray byte spoils the next reply once; the retry recovers each time.
        QCOMPARE(QSet<QString>(rig.radio.requests.begin(), rig.radio.requests.end()),
                 QSet<QString>(SampleReadOrder.begin(), SampleReadOrder.end()));
        QCOMPARE(rig.user.retryQuestions, 0);
    }
    // The password block is read but not stored.
    QCOMPARE(rig.data.image.bytes(0x3D40, 16), QByteArray(16, '\0'));
}

// An all-zero bitmap puts no channel units in the plan, so the read asks for the four bitmap units
// and the six fixed units only; mainUnitCount leaves the bitmap units out.
void TestTransferEngine::emptyRadioReadsTenUnits() {
    Rig rig;
    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.radio.requests, Preamble +
                                     unitNames("R", {0x3240, 0x3250, 0x3260, 0x3270, 0x1900, 0x1910,
                                                     0x3300, 0x3310, 0x3340, 0x3380}) +
                                     QStringList{"END"});
    QCOMPARE(rig.engine.mainUnitCount(), 6);
    QCOMPARE(CountUsedChannels(rig.data.channels), 0);
}

void TestTransferEngine::progressOfARead() {
    Rig rig;
    // The sample uses four channels: 4 × 2 + 6 fixed = 14 units in the main pass.
    rig.loadSampleRadio(); // 14 main-pass units
    QVERIFY(rig.read());
    const QList<int> p = rig.user.progress;
    QVERIFY(!p.isEmpty());
    QCOMPARE(p.first(), 0); // on the handshake acknowledgement
    QCOMPARE(p.last(), 100);
    // After the first value, every reported value is strictly higher than the one before it.
    for (int k = 2; k < p.size(); ++k)
        QVERIFY(p[k] > p[k - 1]);
    QCOMPARE(p.mid(1, 3), (QList<int>{7, 14, 21})); // 1/14 = 7.1, 2/14 = 14.3, 3/14 = 21.4

    Rig hidden;
    hidden.loadSampleRadio();
    // A user that is not visible receives no progress reports, yet the engine still tracks the
    // last percent.
    hidden.user.visible = false;
    QVERIFY(hidden.read());
    QVERIFY(hidden.user.progress.isEmpty());
    QCOMPARE(hidden.engine.lastReportedPercent(), 100);
}

namespace {
// The write order of the sample table, as read requests: what a read-back asks for.
QStringList readBackOf(const QStringList &writeOrder) {
    // Turns each W request into an R request in the same order, between a fresh preamble and END,
    // as a separate pass after the write.
    QStringList out = Preamble;
    for (const QString &name : writeOrder)
        if (name.startsWith('W'))
            out << QStringLiteral("R") + name.mid(1);
    return out << QStringLiteral("END");
}
} // namespace

void TestTransferEngine::verifiedWriteReadsBackExactlyTheUnitsSent() {
    Rig rig;
    // Filling the memory with 0xAA makes any unit left unsent differ from the encoded image.
    rig.radio.memory.fill('\xAA');
    setPassword(rig.radio, "");
    rig.data.channels = sampleTable();
    SetOptionDefaults(rig.data.option());
    rig.data.verifyWrites = true;
    QVERIFY(rig.write());
    QCOMPARE(rig.user.ended, rig.endedOnce(2, true));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2005)});
    QCOMPARE(rig.radio.requests, SampleWriteOrder + readBackOf(SampleWriteOrder));
    QVERIFY(TransferMessages::MismatchPlaces(rig.engine.lastReport(), rig.data.language).isEmpty());
    QCOMPARE(rig.data.image.toByteArray(), imageOf(sampleTable(), rig.data.option()));
}

void TestTransferEngine::verifiedWriteFailsNamingWhatTheRadioHolds() {
    Rig rig;
    setPassword(rig.radio, "");
    rig.data.channels = sampleTable();
    SetOptionDefaults(rig.data.option());
    rig.data.verifyWrites = true;
    const ChannelTable before = rig.data.channels;
    // The radio takes channel 9's name unit and the settings block, then holds them altered.
    rig.radio.onRequest = [&](const QString &name) {
        if (name == QLatin1String("END") && !rig.engine.verifying()) {
            rig.radio.memory[0x0110 + 1] = 'X';
            rig.radio.memory[0x3342] = char(rig.radio.memory[0x3342] ^ 1);
        }
    };
    QVERIFY(rig.write());
    QCOMPARE(rig.user.ended, rig.endedOnce(2, false));
    QCOMPARE(TransferMessages::MismatchPlaces(rig.engine.lastReport(), rig.data.language),
             (QStringList{"channel 9: name", rig.text(SafeText::FunctionSettings)}));
    QCOMPARE(rig.user.texts(),
             QStringList{rig.text(2007) + "\r\n\r\n" + rig.text(SafeText::VerifyMismatch) +
                         "\r\nchannel 9: name\r\n" + rig.text(SafeText::FunctionSettings)});
    QVERIFY(rig.data.channels == before);
}

// The read-back is a read: its failed request asks Retry, and Cancel fails the write saying
// it is not verified.
void TestTransferEngine::readBackWithoutAnswerFailsTheWrite() {
    Rig rig;
    setPassword(rig.radio, "");
    rig.data.channels = sampleTable();
    SetOptionDefaults(rig.data.option());
    rig.data.verifyWrites = true;
    rig.radio.faults[QStringLiteral("R0100")] = {Fault::Silent, Fault::Silent, Fault::Silent};
    QVERIFY(rig.write());
    QCOMPARE(rig.user.retryQuestions, 1);
    QCOMPARE(rig.user.ended, rig.endedOnce(2, false));
    // The write's failure text 2007 is followed by the text saying the read-back failed.
    QCOMPARE(rig.user.texts().last(), rig.text(2007) + "\r\n" + rig.text(SafeText::ReadBackFailed));
}

void TestTransferEngine::verifyAloneSendsNoDataFrame() {
    Rig rig;
    setPassword(rig.radio, "");
    rig.data.channels = sampleTable();
    SetOptionDefaults(rig.data.option());
    // The radio holds exactly the encoded image except byte 0, so only the first unit differs.
    rig.radio.memory = imageOf(sampleTable(), rig.data.option()).leftJustified(16384, '\0');
    rig.radio.memory[0x0000] = char(0x41);
    QVERIFY(rig.engine.PrepareVerify());
    QVERIFY(rig.engine.EncodeForWrite());
    QVERIFY(rig.engine.StartVerify());
    QVERIFY(rig.pump.run());
    // Verify alone ends as mode 4 with success and no message although byte 0 differs; the
    // difference shows only in heldImage.
    QCOMPARE(rig.user.ended, rig.endedOnce(4, true));
    QVERIFY(rig.user.texts().isEmpty());
    QCOMPARE(rig.radio.requests, readBackOf(SampleWriteOrder));
    const MemoryImage held = rig.engine.heldImage();
    QCOMPARE(held.at(0x0000), std::uint8_t(0x41));
    // The comparison starts at 0x0010 to skip the altered first unit and stops at 0x3D00.
    QCOMPARE(held.bytes(0x0010, 0x3D00 - 0x0010), rig.data.image.bytes(0x0010, 0x3D00 - 0x0010));
}

void TestTransferEngine::compareReadLeavesTheDataAlone() {
    Rig rig;
    rig.loadSampleRadio();
    setPassword(rig.radio, "");
    DocumentFile::ResetToNew(rig.data);
    rig.data.SetBand(4);
    const ChannelTable before = rig.data.channels;
    // PrepareRead(false) reads without taking over: channels and band code stay as they were.
    QVERIFY(rig.engine.PrepareRead(false));
    QVERIFY(rig.engine.StartRead());
    QVERIFY(rig.pump.run());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QVERIFY(rig.user.texts().isEmpty());
    QVERIFY(rig.data.channels == before);
    QCOMPARE(rig.data.bandCode, 4);
    QCOMPARE(rig.radio.requests, SampleReadOrder);
    // The next read takes over what it reads again.
    QVERIFY(rig.read());
    // An ordinary read takes over the radio's band code, 2, which replaces the 4 set before.
    QCOMPARE(rig.data.bandCode, 2);
}

void TestTransferEngine::fullWrite_data() {
    fullRead_data();
}

void TestTransferEngine::fullWrite() {
    QFETCH(Feed, feed);
    QFETCH(bool, trailingByte);
    Rig rig;
    rig.pump.feed = feed;
    rig.radio.trailingByte = trailingByte;
    // 0xAA marks every unit the write must leave alone.
    rig.radio.memory.fill('\xAA');
    setPassword(rig.radio, "");
    rig.data.channels = sampleTable();
    SetOptionDefaults(rig.data.option());

    QVERIFY(rig.write());
    QCOMPARE(rig.user.ended, rig.endedOnce(2, true));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2005)});
    QVERIFY(!rig.port.opened);

    const QByteArray encoded = imageOf(sampleTable(), rig.data.option());
    QCOMPARE(rig.data.image.toByteArray(), encoded);
    QList<int> expectedUnits;
    for (const QString &name : SampleWriteOrder)
        if (name.startsWith('W'))
            expectedUnits << name.mid(1).toInt(nullptr, 16);
    // With stray bytes, a retried unit can appear twice among the requests, so only the set of
    // written units is compared.
    if (!trailingByte)
        QCOMPARE(rig.radio.requests, SampleWriteOrder);
    else
        QCOMPARE(QSet<int>(rig.radio.writtenUnits.begin(), rig.radio.writtenUnits.end()),
                 QSet<int>(expectedUnits.begin(), expectedUnits.end()));
    // Each 16-byte unit must hold the encoded bytes if the write sent it and 0xAA otherwise;
    // 0x3D40 is skipped because setPassword changed bytes inside it.
    for (int a = 0; a < 0x4000; a += 16) {
        const QByteArray want =
            expectedUnits.contains(a) ? encoded.mid(a, 16) : QByteArray(16, '\xAA');
        if (a == 0x3D40)
            continue;
        QVERIFY2(rig.radio.unit(a) == want, qPrintable(QString::number(a, 16)));
    }
}

void TestTransferEngine::dealerRead_data() {
    fullRead_data();
}

void TestTransferEngine::dealerRead() {
    QFETCH(Feed, feed);
    QFETCH(bool, trailingByte);
    Rig rig;
    rig.pump.feed = feed;
    rig.radio.trailingByte = trailingByte;
    // Model, serial number and dealer code are placed at 0x3D00, 0x3D20 and 0x3D60, inside the
    // sixteen units a dealer read fetches.
    rig.radio.memory.replace(0x3D00, 7, "MZ-402T");
    rig.radio.memory.replace(0x3D20, 6, "SN0042");
    rig.radio.memory.replace(0x3D60, 5, "DLR01");
    rig.data.channels = sampleTable();
    const ChannelTable before = rig.data.channels;

    QVERIFY(rig.engine.StartDealerRead());
    QVERIFY(rig.pump.run());
    QCOMPARE(rig.user.ended, rig.endedOnce(3, true));
    // A dealer read shows no message and no progress, and it leaves the channel table alone while
    // data.image takes all 256 bytes from 0x3D00.
    QVERIFY(rig.user.messages.isEmpty());
    QVERIFY(rig.user.progress.isEmpty());
    QVERIFY(!rig.port.opened);
    QCOMPARE(rig.data.dealer.RadioModelText, QStringLiteral("MZ-402T"));
    // Serial number and dealer code are compared on their leading characters only, since the
    // fields hold more than was placed.
    QCOMPARE(rig.data.dealer.SerialNumber.left(6), QStringLiteral("SN0042"));
    QCOMPARE(rig.data.dealer.DealerCode.left(5), QStringLiteral("DLR01"));
    QVERIFY(rig.data.channels == before);
    QCOMPARE(rig.data.image.bytes(0x3D00, 256), rig.radio.memory.mid(0x3D00, 256));
    QList<int> units;
    for (int a = 0x3D00; a < 0x3E00; a += 16)
        units << a;
    QStringList order = Preamble;
    for (int a : units)
        order += unitNames("R", {a});
    order << "END";
    if (!trailingByte)
        QCOMPARE(rig.radio.requests, order);
}

// Up to two bad or missing replies are absorbed by retries; the third one uses up the unit's
// budget and brings the Retry question.
void TestTransferEngine::faultyUnitReply_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("times");
    QTest::newRow("short once") << Fault::Short << 1;
    QTest::newRow("long once") << Fault::Extra << 1;
    QTest::newRow("bad checksum once") << Fault::BadChecksum << 1;
    QTest::newRow("garbage once") << Fault::Garbage << 1;
    QTest::newRow("no answer twice") << Fault::Silent << 2;
    QTest::newRow("short three times") << Fault::Short << 3;
    QTest::newRow("long three times") << Fault::Extra << 3;
    QTest::newRow("bad checksum three times") << Fault::BadChecksum << 3;
}

void TestTransferEngine::faultyUnitReply() {
    QFETCH(Fault, fault);
    QFETCH(int, times);
    Rig rig;
    rig.loadSampleRadio();
    for (int k = 0; k < times; ++k)
        rig.radio.faults["R0020"] << fault;
    QVERIFY(rig.read());
    // Faults below three give times + 1 requests, the last one answered; three faults give three
    // requests and then the question.
    QCOMPARE(rig.radio.requests.count("R0020"), times < 3 ? times + 1 : 3);
    if (times < 3) {
        QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
        QCOMPARE(rig.user.retryQuestions, 0);
        QCOMPARE(rig.data.image.bytes(0x20, 16), rig.radio.unit(0x20));
    } else {
        QCOMPARE(rig.user.retryQuestions, 1);
        // Text 2003 opens the Retry question; cancelling it ends the read with 2006.
        QCOMPARE(firstLines(rig.user.texts()), (QStringList{rig.text(2003), rig.text(2006)}));
        QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
    }
}

void TestTransferEngine::lateReplyIsRefusedThenRecovered_data() {
    QTest::addColumn<Feed>("feed");
    QTest::newRow("whole") << Feed::Whole;
    QTest::newRow("byte by byte") << Feed::ByteByByte;
}

void TestTransferEngine::lateReplyIsRefusedThenRecovered() {
    QFETCH(Feed, feed);
    Rig rig;
    rig.loadSampleRadio();
    rig.pump.feed = feed;
    // The reply to 0x0020 arrives after the time-out, in front of the repeated request's.
    rig.radio.faults["R0020"] << Fault::Late;
    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.user.retryQuestions, 0);
    // Both units of channel 2 are correct, and its frequency decodes to 400 + 2 × 0.0125.
    QCOMPARE(rig.data.image.bytes(0x20, 32), rig.radio.memory.mid(0x20, 32));
    QCOMPARE(rig.data.channels[2].RxFreq, 400.025);
}

void TestTransferEngine::resendRequestsNeverExhaustTheBudget() {
    Rig rig;
    rig.data.channels = sampleTable();
    // Twelve Resend replies make the engine send W0020 thirteen times without using its retry
    // budget: three retries stay left, no tick fires and the radio stores the unit once.
    for (int k = 0; k < 12; ++k)
        rig.radio.faults["W0020"] << Fault::Resend;
    QVERIFY(rig.write());
    QCOMPARE(rig.user.ended, rig.endedOnce(2, true));
    QCOMPARE(rig.radio.requests.count("W0020"), 13);
    QCOMPARE(rig.user.retryQuestions, 0);
    QCOMPARE(rig.pump.ticks, 0);
    QCOMPARE(rig.engine.unitRetriesLeft(0x002), 3);
    QCOMPARE(rig.radio.writtenUnits.count(0x0020), 1);
}

void TestTransferEngine::strayByteIsNoAcknowledgement() {
    // A stray byte followed by the echo of a data frame has the length of echo + 1 and ends
    // in 0x06 (the frame's own last byte); the radio has not answered at all.
    Rig rig;
    rig.data.channels = sampleTable();
    rig.radio.faults["W0020"] << Fault::StrayNoAnswer;
    QVERIFY(rig.write());
    QCOMPARE(rig.user.ended, rig.endedOnce(2, true));
    // The stray byte costs one resend of W0020, and the radio still stores the unit once.
    QCOMPARE(rig.radio.requests.count("W0020"), 2);
    QCOMPARE(rig.radio.writtenUnits.count(0x0020), 1);
    QCOMPARE(rig.radio.unit(0x20), rig.data.image.bytes(0x20, 16));
}

// Failures at the handshake or identification leave the port closed while Retry is asked; failures
// at the password block or a data unit keep it open.
void TestTransferEngine::retryDialog_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("portClosedWhileAsking");
    QTest::addColumn<bool>("retry");
    QTest::newRow("handshake, retry") << "PROGRAM" << true << true;
    QTest::newRow("handshake, cancel") << "PROGRAM" << true << false;
    QTest::newRow("identification, retry") << "IDENT" << true << true;
    QTest::newRow("identification, cancel") << "IDENT" << true << false;
    QTest::newRow("password block, retry") << "R3D40" << false << true;
    QTest::newRow("unit, retry") << "R0100" << false << true;
    QTest::newRow("unit, cancel") << "R0100" << false << false;
}

void TestTransferEngine::retryDialog() {
    QFETCH(QString, request);
    QFETCH(bool, portClosedWhileAsking);
    QFETCH(bool, retry);
    Rig rig;
    rig.loadSampleRadio();
    // Three silent replies use up the request's three attempts.
    rig.radio.faults[request] = {Fault::Silent, Fault::Silent, Fault::Silent};
    rig.user.retryAnswers = {retry};
    bool closedWhileAsking = false;
    // Records whether the port was closed at the moment the question was put.
    rig.user.whileAskingRetry = [&] { closedWhileAsking = !rig.port.opened; };

    QVERIFY(rig.read());
    QCOMPARE(rig.user.retryQuestions, 1);
    QCOMPARE(closedWhileAsking, portClosedWhileAsking);
    QCOMPARE(firstLine(rig.user.messages.first().text), rig.text(2003));
    QVERIFY(!rig.text(2003).isEmpty());
    const int failedAt = rig.radio.requests.indexOf(request);
    QCOMPARE(rig.radio.requests.mid(failedAt, 3), QStringList(3, request));
    if (retry) {
        QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
        // Retry starts again with the handshake, identification and password.
        const QStringList after = rig.radio.requests.mid(failedAt + 3, 3);
        // Retry starts again with the whole preamble before carrying on.
        QCOMPARE(after, Preamble);
        QCOMPARE(rig.user.texts().last(), rig.text(2004));
    } else {
        QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
        QCOMPARE(firstLines(rig.user.texts()), (QStringList{rig.text(2003), rig.text(2006)}));
        // After Cancel nothing more is sent, not even END.
        QCOMPARE(rig.radio.requests.size(), failedAt + 3);
    }
    QVERIFY(!rig.port.opened);
}

void TestTransferEngine::retryResumesWithTheFailedUnit_data() {
    QTest::addColumn<bool>("write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void TestTransferEngine::retryResumesWithTheFailedUnit() {
    QFETCH(bool, write);
    Rig rig;
    rig.loadSampleRadio();
    const QString unit = write ? "W0020" : "R0020";
    rig.radio.faults[unit] = {Fault::Silent, Fault::Silent, Fault::Silent};
    rig.user.retryAnswers = {true};
    if (write) {
        rig.radio.memory.fill('\0');
        rig.data.channels = sampleTable();
        QVERIFY(rig.write());
    } else {
        QVERIFY(rig.read());
    }
    QCOMPARE(rig.user.ended, rig.endedOnce(write ? 2 : 1, true));
    const int failedAt = rig.radio.requests.indexOf(unit);
    const QString next = write ? "W0030" : "R0030";
    // After a retry, the preamble runs again and the failed unit is repeated before the next unit,
    // 0x0030; the earlier units are not sent again.
    QCOMPARE(rig.radio.requests.mid(failedAt, 8),
             (QStringList{unit, unit, unit} + Preamble + QStringList{unit, next}));
    if (write) {
        QCOMPARE(rig.radio.writtenUnits.count(0x0020), 1);
        QCOMPARE(rig.radio.unit(0x20), rig.data.image.bytes(0x20, 16));
    } else {
        QCOMPARE(rig.data.image.bytes(0x20, 16), rig.radio.unit(0x20));
        QCOMPARE(rig.data.channels[2].RxFreq, 400.025);
    }
}

void TestTransferEngine::dealerReadWithoutAnswerEndsWithoutDialog() {
    Rig rig;
    rig.radio.faults["PROGRAM"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    QVERIFY(rig.engine.StartDealerRead());
    QVERIFY(rig.pump.run());
    // A dealer read with no answer gives up after three handshakes, each ended by a time-out tick,
    // asks nothing and ends with text 2008.
    QCOMPARE(rig.radio.requests, QStringList(3, "PROGRAM"));
    QCOMPARE(rig.pump.ticks, 3);
    QCOMPARE(rig.user.retryQuestions, 0);
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2008)});
    QCOMPARE(rig.user.ended, rig.endedOnce(3, false));
    QVERIFY(!rig.port.opened);
}

void TestTransferEngine::endUnansweredSucceeds() {
    Rig rig;
    rig.loadSampleRadio();
    rig.radio.answerEnd = false;
    QVERIFY(rig.read());
    // An unanswered END costs one time-out and still counts as success, including the file name
    // change.
    QCOMPARE(rig.pump.ticks, 1);
    QCOMPARE(rig.radio.requests.count("END"), 1);
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2004)});
    QCOMPARE(rig.data.fileName, QStringLiteral("new.dat"));
}

void TestTransferEngine::identity_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<int>("band");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QStringList>("shown"); // before the end text
    QTest::addColumn<bool>("success");
    // The model message names the display name on the PC side and the radio's model, cut at its
    // first NUL.
    const QString wrongModel = "Model type is wrong. Overwrite?\r\nPC is Talvora UHF\r\nRadio is ";
    QTest::newRow("read, other model") << false << QByteArray("XYZ") << 2 << QByteArray("V100")
                                       << QStringList{wrongModel + "XYZ"} << false;
    QTest::newRow("read, model cut by 0x00")
        << false
        << QByteArray("MZ-\0"
                      "02T",
                      7)
        << 2 << QByteArray("V100") << QStringList{wrongModel + "MZ-"} << false;
    QTest::newRow("read, other version")
        << false << QByteArray("MZ-402T") << 2 << QByteArray("V101")
        << QStringList{"Version is wrong. Overwrite?"} << false;
    // A read accepts a different band and takes it over; a write refuses it.
    QTest::newRow("read, other band")
        << false << QByteArray("MZ-402T") << 4 << QByteArray("V100") << QStringList{} << true;
    QTest::newRow("write, other band") << true << QByteArray("MZ-402T") << 4 << QByteArray("V100")
                                       << QStringList{"Frequencys is wrong!"} << false;
    QTest::newRow("write, other model and band")
        << true << QByteArray("XYZ") << 5 << QByteArray("V100")
        << QStringList{wrongModel + "XYZ", "Frequencys is wrong!"} << false;
    QTest::newRow("write, other version")
        << true << QByteArray("MZ-402T") << 2 << QByteArray("V200")
        << QStringList{"Version is wrong. Overwrite?"} << false;
}

void TestTransferEngine::identity() {
    QFETCH(bool, write);
    QFETCH(QByteArray, model);
    QFETCH(int, band);
    QFETCH(QByteArray, version);
    QFETCH(QStringList, shown);
    QFETCH(bool, success);
    Rig rig;
    rig.radio.model = model;
    rig.radio.band = static_cast<std::uint8_t>(band);
    rig.radio.version = version;
    QVERIFY(write ? rig.write() : rig.read());
    // End texts by mode and result: 2004 read success, 2006 read failure, 2005 write success, 2007
    // write failure.
    const int endKey = write ? (success ? 2005 : 2007) : (success ? 2004 : 2006);
    QCOMPARE(rig.user.texts(), shown + QStringList{rig.text(endKey)});
    QCOMPARE(rig.user.ended, rig.endedOnce(write ? 2 : 1, success));
    for (int k = 0; k < shown.size(); ++k) {
        const bool bandText = shown[k].startsWith("Frequencys");
        // Only the band message carries the Exclamation icon.
        QCOMPARE(rig.user.messages[k].icon,
                 bandText ? TransferUser::Icon::Exclamation : TransferUser::Icon::None);
    }
    if (!success)
        QCOMPARE(rig.radio.requests, (QStringList{"PROGRAM", "IDENT"}));
    if (success && !write)
        QCOMPARE(rig.data.bandCode, band);
    // The radio's band code is recorded even when the identity is refused.
    QCOMPARE(rig.engine.radioIdentity().bandCode, band);
}

void TestTransferEngine::password_data() {
    QTest::addColumn<QByteArray>("radioPassword");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QVariantList>("answers"); // QString, or an invalid QVariant for Cancel
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("enteredAfter");
    // An invalid QVariant answers the prompt with Cancel; each other entry is the text typed.
    QTest::newRow("equal") << QByteArray("1234") << "1234" << QVariantList{} << true << "1234";
    QTest::newRow("radio empty (0xFF), none entered")
        << QByteArray("\xFF\xFF\xFF\xFF") << "" << QVariantList{} << true << "";
    // An empty radio password, 0x00 or 0xFF, with a stored entry still leads to one prompt here,
    // and the empty answer leaves the entry empty.
    QTest::newRow("radio empty (0x00), one entered")
        << QByteArray() << "12" << QVariantList{QString()} << true << "";
    QTest::newRow("right after the prompt")
        << QByteArray("1234") << "" << QVariantList{QString("1234")} << true << "1234";
    QTest::newRow("wrong after the prompt")
        << QByteArray("1234") << "" << QVariantList{QString("9999")} << false << "9999";
    QTest::newRow("prompt cancelled")
        << QByteArray("1234") << "" << QVariantList{QVariant()} << false << "";
    QTest::newRow("letter case differs")
        << QByteArray("abcd") << "" << QVariantList{QString("ABCD")} << false << "ABCD";
    // The radio's password ends at its first 0xFF, so "ab" matches; the match is case-sensitive,
    // so "ABCD" fails against "abcd".
    QTest::newRow("short password ends at 0xFF")
        << QByteArray("ab\xFF"
                      "c")
        << "" << QVariantList{QString("ab")} << true << "ab";
}

void TestTransferEngine::password() {
    QFETCH(QByteArray, radioPassword);
    QFETCH(QString, entered);
    QFETCH(QVariantList, answers);
    QFETCH(bool, success);
    QFETCH(QString, enteredAfter);
    Rig rig;
    rig.loadSampleRadio();
    setPassword(rig.radio, radioPassword);
    rig.data.enteredPassword = entered;
    for (const QVariant &a : answers)
        rig.user.passwordAnswers << (a.isValid() ? std::optional<QString>(a.toString())
                                                 : std::nullopt);
    bool timerStoppedWhileAsking = false;
    // The time-out timer must be stopped while the user is typing a password.
    rig.user.whileAskingPassword = [&] { timerStoppedWhileAsking = !rig.port.timerRunning; };

    QVERIFY(rig.read());
    QCOMPARE(rig.user.passwordQuestions, int(answers.size()));
    if (!answers.isEmpty())
        QVERIFY(timerStoppedWhileAsking);
    QCOMPARE(rig.user.ended, rig.endedOnce(1, success));
    // A refused password says so under the failure.
    QCOMPARE(rig.user.texts(),
             QStringList{success ? rig.text(2004)
                                 : rig.text(2006) + QLatin1Char('\n') + rig.text(6630) +
                                       QLatin1Char('\n') + rig.text(6631)});
    // The last answer is kept as entered, even a refused one; Cancel clears it.
    QCOMPARE(rig.data.enteredPassword, enteredAfter);
    // A refused password sends nothing beyond the preamble.
    if (!success)
        QCOMPARE(rig.radio.requests, Preamble);
}

void TestTransferEngine::passwordIsRemembered() {
    Rig rig;
    rig.loadSampleRadio();
    setPassword(rig.radio, "4321");
    rig.user.passwordAnswers = {QStringLiteral("4321")};
    QVERIFY(rig.read());
    QVERIFY(rig.write());
    // One accepted password serves the following write without a new prompt.
    QCOMPARE(rig.user.passwordQuestions, 1);
    QCOMPARE(rig.user.ended, (QList<QPair<int, bool>>{{1, true}, {2, true}}));
}

void TestTransferEngine::prepareFailure_data() {
    QTest::addColumn<QString>("portName");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no port configured") << "" << true;
    QTest::newRow("port does not open") << "ttyGONE" << false;
}

void TestTransferEngine::prepareFailure() {
    QFETCH(QString, portName);
    QFETCH(bool, opens);
    Rig rig;
    rig.data.portName = portName;
    rig.port.openSucceeds = opens;
    // A failed prepare shows text 2002, stays idle, sends nothing, leaves the port closed and
    // makes the start commands refuse.
    QVERIFY(!rig.engine.PrepareRead());
    QCOMPARE(firstLines(rig.user.texts()), QStringList{rig.text(2002)});
    QVERIFY(!rig.text(2002).isEmpty());
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::None);
    QVERIFY(!rig.engine.StartRead());
    QVERIFY(!rig.engine.StartDealerRead());
    QVERIFY(rig.user.ended.isEmpty());
    QVERIFY(rig.radio.requests.isEmpty());
    QVERIFY(!rig.port.opened);
}

void TestTransferEngine::handshakeCannotBeSent() {
    Rig rig;
    QVERIFY(rig.engine.PrepareRead());
    // The port opens but the handshake write fails, so StartRead reports 2002 followed by the
    // failed-read text.
    rig.port.writeSucceeds = false;
    QVERIFY(!rig.engine.StartRead());
    QCOMPARE(firstLines(rig.user.texts()), (QStringList{rig.text(2002), rig.text(2006)}));
    QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
    QVERIFY(!rig.port.opened);
    QVERIFY(!rig.port.timerRunning);
    QCOMPARE(rig.engine.state(), TransferEngine::State::Idle);
}

void TestTransferEngine::encodeFailureClosesThePort_data() {
    QTest::addColumn<bool>("badChannel");
    QTest::addColumn<QString>("message");
    QTest::newRow("channel") << true << "SetCommDataByFrequencyError";
    QTest::newRow("settings") << false << "SetCommDataByOptionError";
}

void TestTransferEngine::encodeFailureClosesThePort() {
    QFETCH(bool, badChannel);
    QFETCH(QString, message);
    Rig rig;
    rig.data.channels = sampleTable();
    if (badChannel)
        rig.data.channels[2].RxFreq = 1000.0;
    else
        rig.data.option().KeyBeep = 300;
    QVERIFY(rig.engine.PrepareWrite());
    QVERIFY(rig.port.opened);
    // A failed encode closes the port that PrepareWrite opened and drops the mode, so StartWrite
    // is refused.
    QVERIFY(!rig.engine.EncodeForWrite());
    QCOMPARE(rig.user.texts(), QStringList{message});
    QVERIFY(!rig.port.opened);
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::None);
    QVERIFY(!rig.engine.StartWrite());
    QVERIFY(rig.radio.requests.isEmpty());
    QVERIFY(rig.user.ended.isEmpty());
    // The next command is not blocked.
    rig.data.channels = sampleTable();
    SetOptionDefaults(rig.data.option());
    rig.user.messages.clear();
    QVERIFY(rig.write());
    QCOMPARE(rig.user.ended, rig.endedOnce(2, true));
}

void TestTransferEngine::portVanishesDuringTransfer() {
    Rig rig;
    rig.loadSampleRadio();
    rig.radio.onRequest = [&](const QString &name) {
        // The port fails at the first arrival after R0100, ending the read with text 2006 only and
        // no Retry question.
        if (name == "R0100")
            rig.port.failAtNextArrival = true;
    };
    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2006)});
    QVERIFY(!rig.port.opened);
    QVERIFY(!rig.port.timerRunning);
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::None);
    QCOMPARE(rig.radio.requests.last(), "R0100");

    // Reported from inside the engine's own write (a binding that reports at once).
    Rig inside;
    inside.loadSampleRadio();
    inside.radio.onRequest = [&](const QString &name) {
        if (name == "R0100") {
            inside.port.close();
            // Closing and reporting inside the engine's own write must stop the timer just the
            // same, without a further request.
            inside.engine.portFailed(QStringLiteral("gone"));
        }
    };
    QVERIFY(inside.read());
    QCOMPARE(inside.user.ended, inside.endedOnce(1, false));
    QVERIFY(!inside.port.timerRunning);
    QCOMPARE(inside.radio.requests.last(), "R0100");
}

void TestTransferEngine::portVanishesWhileRetryIsAsked() {
    Rig rig;
    rig.loadSampleRadio();
    rig.radio.faults["R0020"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    rig.user.retryAnswers = {true};
    // A failure reported during the question does not stop a Retry answer: the port is opened
    // again and the read completes.
    rig.user.whileAskingRetry = [&] {
        rig.port.close();
        rig.engine.portFailed(QStringLiteral("gone"));
    };
    QVERIFY(rig.read());
    // Retry opens the port again and the transfer completes.
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.data.image.bytes(0x20, 16), rig.radio.unit(0x20));

    Rig cancelled;
    cancelled.radio.faults["R3D40"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    // With the Cancel answer, the same loss ends the read with the question text and the
    // failed-read text.
    cancelled.user.whileAskingRetry = [&] {
        cancelled.port.close();
        cancelled.engine.portFailed(QStringLiteral("gone"));
    };
    QVERIFY(cancelled.read());
    QCOMPARE(cancelled.user.ended, cancelled.endedOnce(1, false));
    QCOMPARE(firstLines(cancelled.user.texts()),
             (QStringList{cancelled.text(2003), cancelled.text(2006)}));
}

void TestTransferEngine::portVanishesWhilePasswordIsAsked() {
    Rig rig;
    setPassword(rig.radio, "77");
    rig.user.passwordAnswers = {QStringLiteral("77")};
    // Losing the port during the prompt ends the read after the preamble with text 2006.
    rig.user.whileAskingPassword = [&] {
        rig.port.close();
        rig.engine.portFailed(QStringLiteral("gone"));
    };
    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2006)});
    QCOMPARE(rig.radio.requests, Preamble);
}

void TestTransferEngine::retryWithThePortGoneForGood() {
    Rig rig;
    rig.radio.faults["PROGRAM"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    rig.user.retryAnswers = {true};
    // Retry has to open the port again; when that fails, text 2002 joins the messages and nothing
    // more is sent.
    rig.user.whileAskingRetry = [&] { rig.port.openSucceeds = false; };
    QVERIFY(rig.read());
    QCOMPARE(firstLines(rig.user.texts()),
             (QStringList{rig.text(2003), rig.text(2002), rig.text(2006)}));
    QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
    QCOMPARE(rig.radio.requests, QStringList(3, "PROGRAM"));
    QVERIFY(!rig.port.timerRunning);
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::None);
}

void TestTransferEngine::messagesInChinese() {
    Rig rig;
    rig.data.language.setIndex(Language::Chinese);
    rig.radio.model = "XYZ";
    rig.radio.band = 3;
    QVERIFY(rig.write());
    const QString end = rig.data.language.LoadText(2007);
    QVERIFY(!end.isEmpty());
    QVERIFY(end != Rig().text(2007));
    // The model and band messages are translated while the model names stay as they are, and the
    // end text differs from the default language's.
    QCOMPARE(rig.user.texts(), (QStringList{QString::fromUtf8("机型类型错误。") +
                                                "\r\nPC is Talvora UHF\r\nRadio is XYZ",
                                            QString::fromUtf8("频段类型错误！"), end}));
}

void TestTransferEngine::eventsWhileAskingAreIgnored() {
    Rig rig;
    rig.loadSampleRadio();
    rig.radio.faults["R0020"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    rig.user.retryAnswers = {true};
    int writesBefore = 0;
    rig.user.whileAskingRetry = [&] {
        writesBefore = rig.port.written.size();
        // A complete, valid reply for the unit and a tick arrive in the nested loop.
        rig.engine.bytesReceived(Frame::ReadRequest(0x20) +
                                 Frame::DataFrame(0x20, QByteArray(16, 'Z')));
        rig.engine.timerTick();
        QVERIFY(!rig.engine.PrepareRead());
        QVERIFY(!rig.engine.StartRead());
        QVERIFY(!rig.engine.StartDealerRead());
        // Commands are refused during the question, nothing is written and the state stays
        // BlockTransfer.
        QCOMPARE(rig.port.written.size(), writesBefore);
        QCOMPARE(rig.engine.state(), TransferEngine::State::BlockTransfer);
    };
    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.data.image.bytes(0x20, 16), rig.radio.unit(0x20));
}

void TestTransferEngine::misuseIsRefused() {
    Rig rig;
    // With nothing prepared, every command is refused and events cause no request.
    QVERIFY(!rig.engine.StartRead());
    QVERIFY(!rig.engine.StartWrite());
    QVERIFY(!rig.engine.EncodeForWrite());
    QVERIFY(!rig.engine.Cancel());
    rig.engine.timerTick();
    rig.engine.bytesReceived(QByteArray("PROGRAMKV\x06"));
    rig.engine.portFailed(QStringLiteral("nothing open"));
    QVERIFY(rig.radio.requests.isEmpty());

    QVERIFY(rig.engine.PrepareRead());
    QVERIFY(!rig.engine.StartWrite());
    QVERIFY(!rig.engine.EncodeForWrite());
    // While a read is prepared or running, write commands, a second start and a dealer read are
    // refused.
    QVERIFY(rig.engine.StartRead());
    QVERIFY(!rig.engine.StartRead());
    QVERIFY(!rig.engine.PrepareWrite());
    QVERIFY(!rig.engine.StartDealerRead());
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::Read);
    QVERIFY(rig.pump.run());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));

    // Write prepared but not encoded.
    QVERIFY(rig.engine.PrepareWrite());
    QVERIFY(!rig.engine.StartWrite());
    QVERIFY(rig.engine.Cancel());
}

void TestTransferEngine::cancel() {
    Rig rig;
    QVERIFY(rig.engine.PrepareRead());
    QVERIFY(rig.port.opened);
    // Cancel before a start closes the port without any message or end report.
    QVERIFY(rig.engine.Cancel());
    QVERIFY(!rig.port.opened);
    QCOMPARE(rig.engine.mode(), TransferEngine::Mode::None);
    QVERIFY(rig.user.messages.isEmpty());
    QVERIFY(rig.user.ended.isEmpty());

    // During a transfer.
    QVERIFY(rig.engine.PrepareRead());
    QVERIFY(rig.engine.StartRead());
    // Cancel during a transfer ends it as failed with 2006; running the pump afterwards must not
    // end it again.
    QVERIFY(rig.engine.Cancel());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, false));
    QCOMPARE(rig.user.texts(), QStringList{rig.text(2006)});
    QVERIFY(rig.pump.run());
    QCOMPARE(rig.user.ended.size(), 1);

    // From inside the Retry question: honoured when the question returns, even on Retry.
    Rig asking;
    asking.radio.faults["IDENT"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    asking.user.retryAnswers = {true};
    // Cancel from inside the question wins over the Retry answer, so the handshake is never sent
    // again.
    asking.user.whileAskingRetry = [&] { QVERIFY(asking.engine.Cancel()); };
    QVERIFY(asking.read());
    QCOMPARE(asking.user.ended, asking.endedOnce(1, false));
    QCOMPARE(asking.radio.requests.count("PROGRAM"), 1);
    QVERIFY(!asking.port.opened);
}

void TestTransferEngine::stopByUser_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("stopAt");   // the user stops once this many requests of
    QTest::addColumn<int>("count");        // the kind have gone out
    QTest::addColumn<bool>("endAnswered"); // the radio answers "END"
    QTest::addColumn<bool>("endSent");
    QTest::addColumn<int>("message");
    // Text 6705 is expected only once a write has sent W units; stops before that expect 6703.
    QTest::newRow("read, before the handshake is answered")
        << 1 << "PROGRAM" << 1 << true << false << 6703;
    QTest::newRow("read, channels coming in") << 1 << "R" << 6 << true << true << 6703;
    QTest::newRow("read, END unanswered") << 1 << "R" << 6 << false << true << 6703;
    QTest::newRow("write, before any data") << 2 << "IDENT" << 1 << true << true << 6703;
    QTest::newRow("write, data going out") << 2 << "W" << 2 << true << true << 6705;
    QTest::newRow("write, END unanswered") << 2 << "W" << 2 << false << true << 6705;
}

void TestTransferEngine::stopByUser() {
    QFETCH(int, mode);
    QFETCH(QString, stopAt);
    QFETCH(int, count);
    QFETCH(bool, endAnswered);
    QFETCH(bool, endSent);
    QFETCH(int, message);
    Rig rig;
    rig.loadSampleRadio();
    rig.data.channels = sampleTable();
    rig.data.TakeSnapshot();
    const ChannelTable before = rig.data.channels;
    const QByteArray radioBefore = rig.radio.memory;
    if (!endAnswered)
        rig.radio.faults["END"] = {Fault::Silent};
    bool stopped = false;
    // Before each pump step, counts the requests starting with stopAt and stops once the count is
    // reached; a second StopByUser is refused.
    rig.pump.beforeStep = [&] {
        const auto sent = [&] {
            int n = 0;
            for (const QString &r : rig.radio.requests)
                n += r.startsWith(stopAt) ? 1 : 0;
            return n;
        };
        if (!stopped && sent() >= count) {
            stopped = true;
            QVERIFY(rig.engine.StopByUser());
            QVERIFY(!rig.engine.StopByUser()); // once is enough
        }
    };
    QVERIFY(mode == 1 ? rig.read() : rig.write());
    QVERIFY(stopped);
    QCOMPARE(rig.user.ended, rig.endedOnce(mode, false));
    QCOMPARE(rig.engine.lastOutcome(), TransferEngine::Outcome::Cancelled);
    QVERIFY(!rig.engine.isActive());
    QVERIFY(!rig.engine.stopping());
    QVERIFY(!rig.port.opened);
    QVERIFY(!rig.port.timerRunning);
    QCOMPARE(rig.user.texts(), QStringList{rig.text(message)});
    // END goes out once unless the stop came before the handshake was answered.
    QCOMPARE(rig.radio.requests.last() == QLatin1String("END"), endSent);
    QCOMPARE(rig.radio.requests.count(QStringLiteral("END")), endSent ? 1 : 0);
    // Nothing received is taken over; a write sent what it sent.
    QVERIFY(rig.data.channels == before);
    QVERIFY(!rig.data.IsModified());
    // A write stopped before any data leaves the radio's memory unchanged.
    if (mode == 2 && message == 6703)
        QCOMPARE(rig.radio.memory, radioBefore);

    // The next transfer runs as ever.
    rig.pump.beforeStep = nullptr;
    rig.user.messages.clear();
    rig.user.ended.clear();
    QVERIFY(rig.read());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.engine.lastOutcome(), TransferEngine::Outcome::Succeeded);
}

void TestTransferEngine::questionsWaitForTheirAnswer() {
    using Question = TransferEngine::Question;
    Rig rig;
    rig.loadSampleRadio();
    rig.radio.faults["R0020"] = {Fault::Silent, Fault::Silent, Fault::Silent};
    // With answerLater, the question stays open, so pump.run returns with nothing pending on the
    // line and the timer stopped.
    rig.user.answerLater = true;
    QVERIFY(rig.engine.PrepareRead());
    QVERIFY(rig.engine.StartRead());
    QVERIFY(rig.pump.run());
    // Nothing is open on the line while the question waits.
    QCOMPARE(rig.engine.question(), Question::Retry);
    QVERIFY(rig.engine.isActive());
    QVERIFY(!rig.port.timerRunning);
    QVERIFY(rig.user.ended.isEmpty());
    const qsizetype sent = rig.port.written.size();
    // An answer of the wrong kind is refused and changes nothing; the right one is accepted once
    // and clears the question.
    QVERIFY(!rig.engine.answerPassword(QStringLiteral("1234")));
    QCOMPARE(rig.engine.question(), Question::Retry);
    QCOMPARE(rig.port.written.size(), sent);
    QVERIFY(rig.engine.answerRetry(true));
    QCOMPARE(rig.engine.question(), Question::None);
    QVERIFY(!rig.engine.answerRetry(true));
    QVERIFY(rig.pump.run());
    QCOMPARE(rig.user.ended, rig.endedOnce(1, true));
    QCOMPARE(rig.data.image.bytes(0x20, 16), rig.radio.unit(0x20));

    Rig password;
    password.loadSampleRadio();
    setPassword(password.radio, "4321");
    password.user.answerLater = true;
    QVERIFY(password.engine.PrepareRead());
    QVERIFY(password.engine.StartRead());
    QVERIFY(password.pump.run());
    QCOMPARE(password.engine.question(), Question::Password);
    // Unlike Retry, a pending password question keeps the port open.
    QVERIFY(password.port.opened);
    QVERIFY(!password.engine.answerRetry(true));
    QVERIFY(password.engine.answerPassword(QStringLiteral("4321")));
    QVERIFY(password.pump.run());
    QCOMPARE(password.user.ended, password.endedOnce(1, true));
    QCOMPARE(password.data.enteredPassword, QStringLiteral("4321"));

    Rig idle;
    // Answers with no question pending are refused and end nothing.
    QVERIFY(!idle.engine.answerRetry(false));
    QVERIFY(!idle.engine.answerPassword(std::nullopt));
    QVERIFY(idle.user.ended.isEmpty());
}

QTEST_GUILESS_MAIN(TestTransferEngine)
#include "tst_transferengine.moc"
