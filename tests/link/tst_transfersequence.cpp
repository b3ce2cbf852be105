// The transfer sequence the window and the command-line tool share: when the user is asked,
// what is sent, and which backup is kept of which data.
#include "ChannelCodec.h"
#include "FakeLink.h"
#include "ProgramData.h"
#include "SettingsCodec.h"
#include "TransferPlan.h"
#include "TransferSequence.h"
#include "WriteImage.h"

#include <QTest>

using Kind = TransferSequence::Kind;
using Backup = TransferSequence::Backup;

namespace {

// Builds a channel table from ResetChannelNumbers with channel 0 at 430.0 and each listed channel
// n at base + n * 0.0125. For example, tableWith({1, 2}, 440.0) sets channel 1 to 440.0125 and
// channel 2 to 440.025.
ChannelTable tableWith(std::initializer_list<int> used, double base) {
    ChannelTable t{};
    ResetChannelNumbers(t);
    SetDefaultChannel(t[0], 430.0);
    for (int n : used)
        SetDefaultChannel(t[n], base + n * 0.0125);
    return t;
}

// Records one keepBackup call, so a test can check which backup kind was kept, which channels it
// held and when it was kept.
struct Kept {
    Backup kind;
    ChannelTable channels;
    int requestsBefore; // what the radio had been sent when the backup was kept
};

// Ties the sequence, fake port, fake radio and fake user into one loop. The radio's memory is
// encoded from a different channel table than the program data, so a read can be told apart from
// the data it replaces.
struct Rig {
    ProgramData data{QStringLiteral(TALVORA_BIN_DIR)};
    FakePort port;
    FakeRadio radio;
    FakeUser user;
    // Members are built in declaration order, so data, port and user already exist when the
    // sequence gets them. The pump likewise comes after port and radio.
    TransferSequence sequence{data, port, user};
    LinePump pump{port, radio, LinePump::Feed::Whole, 0, {}};
    // This is the answer the confirm step gives. Rows set it to false to refuse the transfer.
    bool confirmAnswer = true;
    int confirmations = 0;
    QList<Kept> kept;

    Rig() {
        // The port reports to the sequence's own engine, and the user object talks to that same
        // engine.
        port.listener = &sequence.engine();
        user.engine = &sequence.engine();
        user.language = &data.language;
        // Every frame the engine writes is handed to the fake radio at once, with no delay.
        port.onWrite = [this](const QByteArray &frame) { radio.receive(frame); };
        data.portName = QStringLiteral("ttyFAKE");
        data.channels = tableWith({1, 2}, 440.0);
        SetOptionDefaults(data.option());
        // The radio holds other channels than the data.
        OptionData option;
        SetOptionDefaults(option);
        MemoryImage image;
        TransferPlan plan;
        // The radio holds channels 5 and 9 from base 450.0, while the data holds channels 1 and 2
        // from base 440.0, so the two tables always differ.
        EncodeRadioImage(tableWith({5, 9}, 450.0), option, image, plan);
        radio.memory = image.toByteArray();

        TransferSequence::Steps steps;
        steps.confirm = [this](Kind) {
            ++confirmations;
            return confirmAnswer;
        };
        // The pump runs only when start() succeeds, so a refused or failed start exchanges nothing
        // with the radio.
        steps.run = [this](Kind, const std::function<bool()> &start) {
            if (start())
                pump.run();
        };
        // Counts the requests the radio has seen at the moment the backup is kept; this shows
        // whether the backup came before or after sending. The header and the last argument are
        // ignored.
        steps.keepBackup = [this](Backup kind, const FileHeader &, const ChannelTable &channels,
                                  int) {
            kept << Kept{kind, channels, int(radio.requests.size())};
        };
        // The lambdas capture this, so a Rig must stay where it was built and never be copied or
        // moved.
        sequence.setSteps(std::move(steps));
    }
};

} // namespace

class TestTransferSequence : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void writeKeepsWhatItIsAboutToSendBeforeSending();
    void compareKeepsWhatTheRadioHoldsAndLeavesTheData();
};

// Each row gives the transfer kind, the confirm answer, whether the radio stays silent, how often
// the user is asked, what Run returns, the backup kinds kept in order, and whether any data units
// reach the radio.
void TestTransferSequence::steps_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("silentRadio");
    QTest::addColumn<int>("confirmations");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QList<int>>("backups"); // Backup kinds in order
    QTest::addColumn<bool>("dataWritten");

    const int read = int(Backup::Read), write = int(Backup::Write);
    QTest::newRow("read") << int(Kind::Read) << true << false << 1 << true << QList<int>{read}
                          << false;
    QTest::newRow("read refused") << int(Kind::Read) << false << false << 1 << false << QList<int>{}
                                  << false;
    // With the radio silent, the read is confirmed and started, but no backup is kept because
    // nothing came back.
    QTest::newRow("read without answer")
        << int(Kind::Read) << true << true << 1 << true << QList<int>{} << false;
    QTest::newRow("write") << int(Kind::Write) << true << false << 1 << true << QList<int>{write}
                           << true;
    QTest::newRow("write refused")
        << int(Kind::Write) << false << false << 1 << false << QList<int>{} << false;
    // A verify writes nothing, so there is nothing to agree to and nothing to keep.
    QTest::newRow("verify") << int(Kind::Verify) << false << false << 0 << true << QList<int>{}
                            << false;
    // Like verify, this neither asks nor keeps anything, and Run still reports that it started.
    QTest::newRow("dealer information")
        << int(Kind::DealerInfo) << false << false << 0 << true << QList<int>{} << false;
}

void TestTransferSequence::steps() {
    QFETCH(int, kind);
    QFETCH(bool, confirm);
    QFETCH(bool, silentRadio);
    QFETCH(int, confirmations);
    QFETCH(bool, started);
    QFETCH(QList<int>, backups);
    QFETCH(bool, dataWritten);
    Rig rig;
    rig.confirmAnswer = confirm;
    // Queues one Silent fault for PROGRAM for each retry in the engine's budget, so the radio
    // never answers that request.
    if (silentRadio)
        rig.radio.faults[QStringLiteral("PROGRAM")] =
            QList<FakeRadio::Fault>(TransferEngine::RetryBudget, FakeRadio::Fault::Silent);

    QCOMPARE(rig.sequence.Run(static_cast<Kind>(kind)), started);
    QCOMPARE(rig.confirmations, confirmations);
    QList<int> keptKinds;
    for (const Kept &k : rig.kept)
        keptKinds << int(k.kind);
    QCOMPARE(keptKinds, backups);
    QCOMPARE(rig.radio.writtenUnits.isEmpty(), !dataWritten);
    // A refused transfer must not have sent a single request to the radio.
    if (!started)
        QVERIFY(rig.radio.requests.isEmpty());
    // Whatever the outcome, whether success, failure or refusal, the port ends closed and the
    // engine idle.
    QVERIFY(!rig.port.opened);
    QVERIFY(!rig.sequence.engine().isActive());
    // For a read that kept a backup, the backup equals the table that ended up in data.channels.
    if (kind == int(Kind::Read) && !backups.isEmpty())
        QVERIFY(rig.kept.first().channels == rig.data.channels); // what was read
}

// A write keeps its backup while the radio has seen zero requests, and that backup is exactly the
// table that is then sent.
void TestTransferSequence::writeKeepsWhatItIsAboutToSendBeforeSending() {
    Rig rig;
    const ChannelTable sent = rig.data.channels;
    QVERIFY(rig.sequence.Run(Kind::Write));
    QCOMPARE(rig.kept.size(), 1);
    QCOMPARE(rig.kept.first().requestsBefore, 0);
    QVERIFY(rig.kept.first().channels == sent);
    QVERIFY(rig.sequence.engine().lastReport().succeeded());
}

// A compare asks nothing and keeps the radio's table as a Read backup, while the program data
// stays untouched.
void TestTransferSequence::compareKeepsWhatTheRadioHoldsAndLeavesTheData() {
    Rig rig;
    const ChannelTable before = rig.data.channels;
    QVERIFY(rig.sequence.Run(Kind::Compare));
    QCOMPARE(rig.confirmations, 0);
    QVERIFY(rig.sequence.engine().lastReport().succeeded());
    QVERIFY(rig.data.channels == before);
    QCOMPARE(rig.kept.size(), 1);
    QCOMPARE(rig.kept.first().kind, Backup::Read);
    QVERIFY(rig.kept.first().channels == rig.sequence.radioSide().channels);
    // The radio's table (channels 5 and 9) differs from the data's (channels 1 and 2), so the
    // check above cannot pass by coincidence.
    QVERIFY(!(rig.kept.first().channels == before));
    QVERIFY(rig.user.messages.isEmpty()); // the comparison is the answer, not a message
}

QTEST_GUILESS_MAIN(TestTransferSequence)
#include "tst_transfersequence.moc"
