#pragma once

// Scripted stand-ins for the serial line, the radio behind it and the user, for tests of
// the transfer engine. Nothing here runs an event loop: the test drives bytes and ticks.

#include "FakePort.h"
#include "Frame.h"
#include "Language.h"
#include "TransferEngine.h"
#include "TransferMessages.h"
#include "TransferUser.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// A radio with a 16384-byte memory behind a cable that echoes every byte. Answers are
// queued "on the line" and reach the port when the test pumps them.
class FakeRadio {
public:
    // StrayNoAnswer: a stray byte (late from an earlier exchange) lands in front of the echo
    // and the radio does not answer.
    enum class Fault { Silent, Short, Extra, BadChecksum, Resend, Late, Garbage, StrayNoAnswer };

    QByteArray memory = QByteArray(16384, '\0');
    QByteArray model = "MZ-402T";
    std::uint8_t band = 2;
    QByteArray version = "V100";
    bool answerEnd = true;
    // Every answer carries one byte too many, which lands after the PC has taken the reply.
    bool trailingByte = false;

    // Faults to apply to the next answers to a request, by request name: "PROGRAM",
    // "IDENT", "END", "R3D40" (read request), "W1900" (data frame).
    QMap<QString, QList<Fault>> faults;

    QByteArray onLine;       // bytes travelling to the PC
    QByteArray heldBack;     // a late answer, released right after the next tick
    QStringList requests;    // every request by name, in order
    QList<int> writtenUnits; // addresses of accepted data frames, in order
    std::function<void(const QString &)> onRequest;

    static QString nameOf(const QByteArray &frame) {
        if (frame == Frame::Handshake())
            return QStringLiteral("PROGRAM");
        if (frame == Frame::IdentRequest())
            return QStringLiteral("IDENT");
        if (frame == Frame::End())
            return QStringLiteral("END");
        if (frame.size() >= 3 && (frame[0] == 'R' || frame[0] == 'W'))
            return QString(QChar(frame[0])) +
                   QStringLiteral("%1").arg(addressOf(frame), 4, 16, QChar(u'0')).toUpper();
        return QStringLiteral("?");
    }
    static int addressOf(const QByteArray &frame) {
        return (static_cast<std::uint8_t>(frame[1]) << 8) | static_cast<std::uint8_t>(frame[2]);
    }

    void receive(const QByteArray &frame) {
        const QString name = nameOf(frame);
        requests << name;
        QByteArray answer = answerTo(frame);
        std::optional<Fault> fault;
        if (!faults.value(name).isEmpty())
            fault = faults[name].takeFirst();
        if (fault) {
            switch (*fault) {
            case Fault::Silent:
                answer.clear();
                break;
            case Fault::Short:
                answer.chop(1);
                break;
            case Fault::Extra:
                answer.append('\x55');
                break;
            case Fault::BadChecksum:
                answer[answer.size() - 2] = char(answer[answer.size() - 2] ^ 0x01);
                break;
            case Fault::Resend:
                answer = QByteArray(1, char(Frame::Resend));
                break;
            case Fault::Late:
                heldBack += frame + answer;
                return;
            case Fault::Garbage:
                answer = QByteArray(answer.size(), '\x33');
                break;
            case Fault::StrayNoAnswer:
                onLine += QByteArray(1, '\x00') + frame;
                return;
            }
        }
        if (fault != Fault::Resend && frame.startsWith('W') && !answer.isEmpty() &&
            answer.endsWith(char(Frame::Ack)))
            store(frame);
        if (trailingByte && !answer.isEmpty())
            answer.append('\x00');
        if (onRequest)
            onRequest(name);
        onLine += frame + answer; // the cable's echo comes first
    }

    void releaseHeldBack() {
        onLine.prepend(heldBack);
        heldBack.clear();
    }

    QByteArray unit(int address) const { return memory.mid(address, 16); }

private:
    QByteArray answerTo(const QByteArray &frame) const {
        if (frame == Frame::Handshake())
            return QByteArrayLiteral("KV\x06");
        if (frame == Frame::IdentRequest())
            return Frame::IdentReply(model, band, version);
        if (frame == Frame::End())
            return answerEnd ? QByteArray(1, char(Frame::Ack)) : QByteArray();
        if (frame.size() == 4 && frame[0] == 'R') {
            const int address = addressOf(frame);
            return Frame::DataFrame(address,
                                    memory.mid(address, static_cast<std::uint8_t>(frame[3])));
        }
        if (frame.size() == 22 && frame[0] == 'W')
            return QByteArray(1, char(Frame::Ack));
        return {};
    }
    void store(const QByteArray &frame) {
        const int address = addressOf(frame);
        memory.replace(address, 16, frame.mid(4, 16));
        writtenUnits << address;
    }
};

// The user: records what is shown (in the words TransferMessages makes, in English unless
// given a language) and answers the questions from scripts, at once (from inside the
// question) unless told to leave them waiting.
class FakeUser : public TransferUser {
public:
    TransferEngine *engine = nullptr;
    const Language *language = nullptr;
    bool answerLater = false;
    struct Shown {
        QString text;
        Icon icon;
    };
    QList<Shown> messages;
    QList<bool> retryAnswers; // default when empty: Cancel
    int retryQuestions = 0;
    QList<std::optional<QString>> passwordAnswers; // default when empty: cancelled
    int passwordQuestions = 0;
    bool visible = true;
    QList<int> progress;
    QList<QPair<int, bool>> ended;
    // Runs inside every question and message, as events do while a GUI's dialog is open.
    std::function<void()> whileAsking;
    std::function<void()> whileAskingRetry;
    std::function<void()> whileAskingPassword;

    QStringList texts() const {
        QStringList t;
        for (const auto &m : messages)
            t << m.text;
        return t;
    }

    void showMessage(TransferMessage message, const TransferReport &report) override {
        const auto shown = TransferMessages::Compose(message, report, words());
        if (!shown)
            return;
        messages << Shown{shown->text, shown->icon};
        if (whileAsking)
            whileAsking();
    }
    void askRetry(const TransferReport &report) override {
        ++retryQuestions;
        messages << Shown{TransferMessages::RetryQuestion(report, words()), Icon::None};
        if (whileAskingRetry)
            whileAskingRetry();
        if (whileAsking)
            whileAsking();
        if (!answerLater)
            engine->answerRetry(retryAnswers.isEmpty() ? false : retryAnswers.takeFirst());
    }
    void askPassword(const QString &) override {
        ++passwordQuestions;
        if (whileAskingPassword)
            whileAskingPassword();
        if (whileAsking)
            whileAsking();
        if (!answerLater)
            engine->answerPassword(passwordAnswers.isEmpty() ? std::nullopt
                                                             : passwordAnswers.takeFirst());
    }
    bool progressVisible() const override { return visible; }
    void setProgress(int percent) override { progress << percent; }
    void transferEnded(const TransferReport &report) override {
        ended << qMakePair(int(report.mode), report.succeeded());
    }

private:
    const Language &words() {
        if (!language) {
            m_english = std::make_unique<Language>(QStringLiteral(TALVORA_BIN_DIR));
            language = m_english.get();
        }
        return *language;
    }
    std::unique_ptr<Language> m_english;
};

// Carries bytes from the radio to the port in chunks, and ticks the timer when nothing is
// on the line, until the engine has nothing left to wait for.
struct LinePump {
    enum class Feed { Whole, ByteByByte };
    FakePort &port;
    FakeRadio &radio;
    Feed feed = Feed::Whole;
    int ticks = 0;
    // Runs before every step, outside the engine, as the user's own events do.
    std::function<void()> beforeStep;

    // Returns false when the step limit was hit (a hang).
    bool run(int limit = 200000) {
        for (int step = 0; step < limit; ++step) {
            if (beforeStep)
                beforeStep();
            if (!radio.onLine.isEmpty()) {
                const qsizetype n = feed == Feed::Whole ? radio.onLine.size() : 1;
                const QByteArray chunk = radio.onLine.left(n);
                radio.onLine.remove(0, n);
                port.arrive(chunk);
                continue;
            }
            if (port.timerRunning) {
                ++ticks;
                port.tick();
                if (!radio.heldBack.isEmpty())
                    radio.releaseHeldBack();
                continue;
            }
            return true;
        }
        return false;
    }
};
