// The fault matrix: the programming application's transfer engine on the real serial
// binding (QSerialPort on a pseudo-terminal) against talvora-radiosim, with one fault
// injected at the first, a middle and the last exchange it can hit. Every run must end
// (within its time-outs, no hang) either in success with exactly the radio's data, or with
// the failure text and the program's current data untouched; the port is closed afterwards.
//
// This source is built once per transfer (read, write, dealer-information read), so that
// CTest runs the three in parallel. Outcomes only, never timings: a stalled machine may
// make a healthy exchange time out, which the retry budget absorbs like any fault.
#include "BuildFolder.h"
#include "ChannelCodec.h"
#include "DealerLayout.h"
#include "DocumentFile.h"
#include "Language.h"
#include "MemoryImage.h"
#include "ProgramData.h"
#include "QtSerialBinding.h"
#include "RadioPresets.h"
#include "SettingsCodec.h"
#include "SimulatorProcess.h"
#include "TransferEngine.h"
#include "TransferMessages.h"
#include "TransferPlan.h"

#include <QTemporaryDir>
#include <QTest>

#ifndef FAULT_MATRIX_MODE
#error "FAULT_MATRIX_MODE must be 1 (read), 2 (write) or 3 (dealer-information read)"
#endif

namespace {

constexpr int Mode = FAULT_MATRIX_MODE;
const QString Bin = binDir();
constexpr auto Preset = RadioPresets::Preset::Few;
constexpr int RadioBand = 2;

// Answers like a user who clicks Retry twice and then gives up.
class MatrixUser : public TransferUser {
public:
    QStringList messages;
    int retryQuestions = 0;
    bool ended = false;
    bool succeeded = false;
    int endings = 0;

    void showMessage(TransferMessage message, const TransferReport &report) override {
        if (const auto shown = TransferMessages::Compose(message, report, language))
            messages << shown->text;
    }
    TransferEngine *engine = nullptr;
    Language language{Bin};

    void askRetry(const TransferReport &report) override {
        messages << TransferMessages::RetryQuestion(report, language);
        engine->answerRetry(++retryQuestions <= 2);
    }
    void askPassword(const QString &) override { engine->answerPassword(std::nullopt); }
    bool progressVisible() const override { return true; }
    void setProgress(int) override {}
    void transferEnded(const TransferReport &report) override {
        ++endings;
        ended = true;
        succeeded = report.succeeded();
    }
};

// Which exchanges (numbered from 1, as the simulator counts them) a fault kind can hit in
// this transfer, for a radio of the preset and, in a write, the data written.
struct Exchanges {
    int count = 0;           // handshake, identification, password, units, "END"
    QList<int> dataAnswers;  // answered with a data frame
    QList<int> dataRequests; // the PC sends a data frame
};

Exchanges exchangesOf(int units) {
    Exchanges e;
    e.count = 3 + units + 1;
    for (int n = 4; n < e.count; ++n)
        (Mode == 2 ? e.dataRequests : e.dataAnswers) << n;
    if (Mode != 2)
        e.dataAnswers.prepend(3); // the password block
    else
        e.dataAnswers << 3;
    return e;
}

// The data a write sends: unlike the radio's own, so that every written unit shows.
void fillWriteData(ProgramData &d) {
    DocumentFile::ResetToNew(d);
    for (int ch : {4, 20, 120}) {
        SetDefaultChannel(d.channels[ch], 430.0 + ch * 0.0125);
        d.channels[ch].ChName.setText(QStringLiteral("F%1").arg(ch));
    }
    d.option().PowerOnText.setText(QStringLiteral("MATRIX"));
}

QString failureText() {
    return Language(Bin, Language::English).LoadText(Mode == 1 ? 2006 : Mode == 2 ? 2007 : 2008);
}

MemoryImage readImage(const QString &path) {
    QFile f(path);
    MemoryImage m;
    if (f.open(QIODevice::ReadOnly))
        m.fromByteArray(f.readAll());
    return m;
}

bool sameUnit(const MemoryImage &a, const MemoryImage &b, int unit) {
    return a.bytes(unit * 16, 16) == b.bytes(unit * 16, 16);
}

} // namespace

class tst_FaultMatrix : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
};

void tst_FaultMatrix::run_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("expectSuccess");

    // The exchanges of this transfer on a clean line.
    int units = 16; // the dealer block
    if (Mode == 1) {
        TransferPlan plan;
        units = 4 + TransferEngine::BuildReadPlan(plan, RadioPresets::Build(Preset, RadioBand));
    } else if (Mode == 2) {
        ProgramData d(Bin);
        fillWriteData(d);
        MemoryImage image;
        TransferPlan plan;
        QVERIFY(EncodeChannels(d.channels, image, plan) && EncodeSettings(d.option(), image, plan));
        units = plan.count(TransferPlan::Main);
    }
    const Exchanges e = exchangesOf(units);
    QList<int> all;
    for (int n = 1; n <= e.count; ++n)
        all << n;

    struct Kind {
        const char *name;
        QList<int> hits;
        bool fatal;
    };
    const Kind kinds[] = {
        {"none-answer", all, false},
        {"bad-checksum", e.dataAnswers, false},
        {"short", all, false},
        {"extra", all, false},
        {"resend", e.dataRequests, false},
        {"silent-end", {e.count}, false},
        {"no-handshake", {1}, false},
        {"vanish", all, true},
        {"late", all, false},
    };
    for (const Kind &k : kinds) {
        if (k.hits.isEmpty())
            continue; // a read sends no data frame a radio could refuse
        QList<int> at{k.hits.first(), k.hits.at(k.hits.size() / 2), k.hits.last()};
        at.erase(std::unique(at.begin(), at.end()), at.end());
        const char *where[] = {"first", "middle", "last"};
        for (int i = 0; i < at.size(); ++i) {
            const QString faultText = QStringLiteral("%1@%2").arg(QLatin1String(k.name)).arg(at[i]);
            const QString tag = at.size() == 1
                                    ? faultText
                                    : faultText + QStringLiteral(" (%1)").arg(QLatin1String(
                                                      where[i == 1 && at.size() == 2 ? 2 : i]));
            QTest::newRow(qPrintable(tag)) << faultText << !k.fatal;
        }
    }

    // Beyond single faults: one request unanswered three times uses up its budget (Retry
    // then resumes a read or write; a dealer-information read ends), and a radio that never
    // answers ends every transfer after the user gives up.
    const int mid = all.at(all.size() / 2);
    const QString spent = QStringLiteral("none-answer@%1,%2,%3").arg(mid).arg(mid + 1).arg(mid + 2);
    QTest::newRow(qPrintable(spent + QStringLiteral(" (budget used up)"))) << spent << (Mode != 3);
    QTest::newRow("none-answer (every exchange)") << QStringLiteral("none-answer") << false;
}

void tst_FaultMatrix::run() {
    QFETCH(QString, fault);
    QFETCH(bool, expectSuccess);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dump = dir.filePath(QStringLiteral("radio.img"));
    SimulatorProcess sim({QStringLiteral("--preset"), QStringLiteral("few"),
                          QStringLiteral("--band"), QString::number(RadioBand),
                          QStringLiteral("--fault"), fault, QStringLiteral("--dump"), dump,
                          QStringLiteral("--log"), dir.filePath(QStringLiteral("radio.log"))});
    QVERIFY2(!sim.path().isEmpty(), "the simulator did not start");
    const MemoryImage radioBefore = RadioPresets::Build(Preset, RadioBand);

    // The program's current data: a file the user has opened and then edited.
    ProgramData data(Bin);
    data.language.setIndex(Language::English);
    if (Mode == 2)
        fillWriteData(data);
    else
        DocumentFile::ResetToNew(data);
    data.fileName = QStringLiteral("mine.dat");
    data.untitled = false;
    data.TakeSnapshot();
    data.channels[1].RxFreq = 447.5; // an edit not yet saved
    data.portName = sim.path();

    // A write fills the DCS work fields of the table; apply the same to the copy kept for
    // comparison, so that only a real change shows.
    ChannelTable channelsBefore = data.channels;
    if (Mode == 2) {
        MemoryImage scratch;
        TransferPlan plan;
        QVERIFY(EncodeChannels(channelsBefore, scratch, plan));
    }
    const FileHeader headerBefore = data.header, snapshotHeaderBefore = data.snapshotHeader;
    const ChannelTable snapshotChannelsBefore = data.snapshotChannels;
    const DealerInfo dealerBefore = data.dealer;
    const int bandBefore = data.bandCode;

    MatrixUser user;
    QtSerialBinding port;
    TransferEngine engine(data, port, user);
    user.engine = &engine;
    port.setListener(&engine);

    bool started = false;
    if (Mode == 1) {
        QVERIFY(engine.PrepareRead());
        started = engine.StartRead();
    } else if (Mode == 2) {
        QVERIFY(engine.PrepareWrite());
        QVERIFY(engine.EncodeForWrite());
        started = engine.StartWrite();
    } else {
        started = engine.StartDealerRead();
    }
    QVERIFY(started || user.ended);
    // A guard against a hang, far above any run's time-outs (3 x 300 ms per request).
    QTRY_VERIFY_WITH_TIMEOUT(user.ended, 60000);
    QCOMPARE(user.endings, 1);
    QVERIFY(!engine.isActive());
    QCOMPARE(engine.mode(), TransferEngine::Mode::None);
    QVERIFY(!port.isOpen());
    // Nothing may arrive after the end: a late answer or a tick must not start anything.
    QTest::qWait(50);
    QCOMPARE(user.endings, 1);
    QVERIFY(!port.isOpen());

    // Released for real: the device opens again (a port left open would hold its lock).
    if (!fault.startsWith(QLatin1String("vanish"))) {
        QtSerialBinding again;
        again.setPortName(sim.path());
        QVERIFY2(again.open(), qPrintable(again.errorText()));
        again.close();
    }

    // The outcome, for the record of the matrix.
    qInfo("%s: %s, %d Retry question(s), messages: %s", qPrintable(fault),
          user.succeeded ? "success" : "failure", user.retryQuestions,
          qPrintable(user.messages.join(QStringLiteral(" | "))));

    sim.stop();
    const MemoryImage radioAfter = readImage(dump);

    if (!user.succeeded) {
        QVERIFY2(!expectSuccess, qPrintable(QStringLiteral("failed: ") + user.messages.join('|')));
        QVERIFY(!user.messages.isEmpty());
        QCOMPARE(user.messages.last(), failureText());
        QVERIFY(data.header == headerBefore);
        QVERIFY(data.channels == channelsBefore);
        QVERIFY(data.snapshotHeader == snapshotHeaderBefore);
        QVERIFY(data.snapshotChannels == snapshotChannelsBefore);
        QVERIFY(data.dealer == dealerBefore);
        QCOMPARE(data.bandCode, bandBefore);
        QCOMPARE(data.fileName, QStringLiteral("mine.dat"));
        QVERIFY(!data.untitled);
        QVERIFY(data.IsModified());
        return;
    }

    QVERIFY2(expectSuccess, "a transfer reported success although the radio vanished");
    if (Mode == 1) {
        // Exactly the radio's data: every unit read, and the records decoded from them.
        for (int u = 0; u < TransferPlan::UnitCount; ++u)
            if (data.plan.mark(u) != TransferPlan::None)
                QVERIFY2(sameUnit(data.image, radioBefore, u), qPrintable(QString::number(u)));
        ChannelTable expected{};
        ResetChannelNumbers(expected);
        DecodeChannels(radioBefore, expected);
        for (int i = 0; i < ChannelCount; ++i) {
            QCOMPARE(data.channels[i].Used, expected[i].Used);
            if (expected[i].Used == 1)
                QVERIFY2(data.channels[i] == expected[i], qPrintable(QString::number(i)));
        }
        OptionData option = data.option();
        DecodeSettings(radioBefore, option);
        QVERIFY(option == data.option());
        QCOMPARE(data.bandCode, RadioBand);
        QCOMPARE(data.fileName, QStringLiteral("new.dat"));
        QVERIFY(data.untitled);
        QVERIFY(!data.IsModified());
    } else if (Mode == 2) {
        // The radio holds the encoded units and nothing else changed.
        MemoryImage sent;
        TransferPlan plan;
        ChannelTable table = data.channels;
        QVERIFY(EncodeChannels(table, sent, plan) && EncodeSettings(data.option(), sent, plan));
        for (int u = 0; u < TransferPlan::UnitCount; ++u) {
            const MemoryImage &expected = plan.mark(u) == TransferPlan::Main ? sent : radioBefore;
            QVERIFY2(sameUnit(radioAfter, expected, u), qPrintable(QString::number(u)));
        }
        QVERIFY(data.channels == channelsBefore);
        QVERIFY(data.IsModified());
    } else {
        QVERIFY(data.dealer == DecodeDealerBlock(radioBefore));
        QCOMPARE(data.image.bytes(0x3D00, 256), radioBefore.bytes(0x3D00, 256));
        QVERIFY(data.channels == channelsBefore);
    }
}

QTEST_GUILESS_MAIN(tst_FaultMatrix)
#include "tst_faultmatrix.moc"
