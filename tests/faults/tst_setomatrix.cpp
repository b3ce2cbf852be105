// The dealer tool's side of the fault matrix: its engine on the real serial binding against
// talvora-radiosim, one fault at the first, a middle and the last exchange it can hit, for
// a read and a write of the dealer block. The tool has no retries and a 500 ms time-out,
// so most faults end a transfer; a stall of the machine can end even a healthy one. Every
// run must therefore end either in success with exactly the radio's block (read) or exactly
// the merged blocks in the radio (write), or with "Communication Error!" and the window's
// data as they were; the port is closed and released afterwards.
#include "DealerBlock.h"
#include "ModComm.h"
#include "QtSerialBinding.h"
#include "RadioPresets.h"
#include "SimulatorProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace SetO;

namespace {

class MatrixUser : public DealerUser {
public:
    QList<DealerMessage> messages;
    int shown = 0;
    void showMessage(DealerMessage message) override { messages << message; }
    void showData(const DealerInfo &) override { ++shown; }
    // What the window holds when the write asks for it: the user's new dealer fields.
    void collectData(DealerInfo &info) override {
        info.DealerCode = QStringLiteral("MATRIX-DEALER");
        info.Seller = QStringLiteral("Fault Matrix");
        info.ProgramPassword = QStringLiteral("4321");
        info.BandSet = 1;
    }
};

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString describe(DealerMessage m) {
    switch (m) {
    case DealerMessage::CannotOpenPort:
        return QStringLiteral("Cannot Open Communication Port.");
    case DealerMessage::CommunicationError:
        return QStringLiteral("Communication Error!");
    case DealerMessage::ModelTypeError:
        return QStringLiteral("Model Type Error!");
    case DealerMessage::ReadComplete:
        return QStringLiteral("Read Complete!");
    case DealerMessage::WriteComplete:
        return QStringLiteral("Write Complete!");
    }
    return QString();
}

} // namespace

class tst_SetOMatrix : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
};

void tst_SetOMatrix::run_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("fault");

    for (const bool write : {false, true}) {
        // Read: "WORKSET", 16 block reads, "END". Write: "WORKSET", two block reads, six
        // data frames, "END".
        const int count = write ? 10 : 18;
        QList<int> all, dataAnswers, dataRequests;
        for (int n = 1; n <= count; ++n)
            all << n;
        for (int n = 2; n <= (write ? 3 : count - 1); ++n)
            dataAnswers << n;
        if (write)
            for (int n = 4; n < count; ++n)
                dataRequests << n;
        const struct {
            const char *name;
            QList<int> hits;
        } kinds[] = {{"none-answer", all},
                     {"bad-checksum", dataAnswers},
                     {"short", all},
                     {"extra", all},
                     {"resend", dataRequests},
                     {"silent-end", {count}},
                     {"no-handshake", {1}},
                     {"vanish", all},
                     {"late", all}};
        for (const auto &k : kinds) {
            if (k.hits.isEmpty())
                continue;
            QList<int> at{k.hits.first(), k.hits.at(k.hits.size() / 2), k.hits.last()};
            at.erase(std::unique(at.begin(), at.end()), at.end());
            for (int n : at) {
                const QString faultText = QStringLiteral("%1@%2").arg(QLatin1String(k.name)).arg(n);
                QTest::newRow(qPrintable(
                    (write ? QStringLiteral("write ") : QStringLiteral("read ")) + faultText))
                    << write << faultText;
            }
        }
    }
}

void tst_SetOMatrix::run() {
    QFETCH(bool, write);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dump = dir.filePath(QStringLiteral("radio.img"));
    SimulatorProcess sim({QStringLiteral("--preset"), QStringLiteral("few"),
                          QStringLiteral("--fault"), fault, QStringLiteral("--dump"), dump});
    QVERIFY2(!sim.path().isEmpty(), "the simulator did not start");
    const MemoryImage radio = RadioPresets::Build(RadioPresets::Preset::Few, 2);
    DealerBlock radioBlock{};
    for (int k = 0; k < ImageMap::DealerBlockSize; ++k)
        radioBlock[k] = radio.at(ImageMap::DealerBlock + k);

    MatrixUser user;
    QtSerialBinding port;
    ModComm engine(port, user);
    port.setListener(&engine);
    engine.info().Seller = QStringLiteral("on screen");
    const DealerInfo before = engine.info();

    if (write)
        engine.StartWrite(sim.path());
    else
        engine.StartRead(sim.path());
    QTRY_VERIFY_WITH_TIMEOUT(!user.messages.isEmpty(), 30000);
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(engine.transferMode(), std::int16_t(ModComm::None));
    QVERIFY(!port.isOpen());
    QTest::qWait(50);
    QCOMPARE(user.messages.size(), 1);
    if (!fault.startsWith(QLatin1String("vanish"))) {
        QtSerialBinding again;
        again.setPortName(sim.path());
        QVERIFY2(again.open(), qPrintable(again.errorText()));
        again.close();
    }
    const DealerMessage message = user.messages.first();
    qInfo("%s %s: %s", write ? "write" : "read", qPrintable(fault), qPrintable(describe(message)));

    sim.stop();
    const QByteArray after = fileBytes(dump);
    QCOMPARE(after.size(), MemoryImage::Size);

    if (message == DealerMessage::CommunicationError) {
        QCOMPARE(user.shown, 0);
        if (!write)
            QVERIFY(engine.info() == before);
        return;
    }
    if (!write) {
        QCOMPARE(message, DealerMessage::ReadComplete);
        QCOMPARE(user.shown, 1);
        QVERIFY(engine.info() == DecodeDealerBlock(radioBlock));
        return;
    }
    QCOMPARE(message, DealerMessage::WriteComplete);
    // The radio's block: its own bytes everywhere but in what the tool writes from the
    // window's data.
    DealerBlock expected = radioBlock;
    EncodeDealerBlock(engine.info(), expected);
    for (int k = 0; k < ImageMap::DealerBlockSize; ++k)
        QVERIFY2(std::uint8_t(after.at(ImageMap::DealerBlock + k)) == expected[k],
                 qPrintable(QStringLiteral("offset 0x%1").arg(k, 2, 16, QLatin1Char('0'))));
    QCOMPARE(after.left(ImageMap::DealerBlock), radio.bytes(0, ImageMap::DealerBlock));
}

QTEST_GUILESS_MAIN(tst_SetOMatrix)
#include "tst_setomatrix.moc"
