/*
 * Prepares a simulated radio for a test and reads back what it did: start writes a 16384-byte
 * image into the given directory, then launches a SimulatorProcess with paths for that image, a
 * memory dump and a request log. devicePath is only meaningful after start, and is empty while no
 * process exists. dump and requests read the files the simulator writes, and return empty results
 * while those files cannot be opened. The destructor calls stop, so a test that never stops the
 * process still ends it.
 */
#pragma once

#include "SimulatorProcess.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// talvora-radiosim on a pseudo-terminal, started from a 16384-byte memory image with a
// dealer block of the test's making. It logs every request and dumps its memory on "END".
class RadioSimProcess {
public:
    explicit RadioSimProcess(const QString &dir) : m_dir(dir) {}
    ~RadioSimProcess() { stop(); }

    // Memory: 0xFF everywhere but the dealer block given (256 bytes at 0x3D00).
    static QByteArray Image(const QByteArray &dealerBlock) {
        QByteArray image(16384, '\xFF');
        // With truncation on, a shorter block is padded with 0xFF and a longer one is cut at 256
        // bytes, so the image stays 16384 bytes. For example, a 16-byte block leaves 0x3D10 to
        // 0x3DFF at 0xFF.
        image.replace(0x3D00, 256, dealerBlock.leftJustified(256, '\xFF', true));
        return image;
    }

    bool start(const QByteArray &image, const QStringList &extra = {}) {
        QFile f(m_dir + QStringLiteral("/radio.img"));
        // A failed open or a short write returns false before any process is created.
        if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size())
            return false;
        f.close();
        QStringList args{QStringLiteral("--image"), f.fileName(),
                         QStringLiteral("--dump"),  dumpPath(),
                         QStringLiteral("--log"),   logPath()};
        args << extra;
        m_sim = std::make_unique<SimulatorProcess>(args);
        // Success is judged only by the device path being absolute.
        return m_sim->path().startsWith(QLatin1Char('/'));
    }

    void stop() {
        // Does nothing when start never created a process.
        if (m_sim)
            m_sim->stop();
    }

    QString devicePath() const { return m_sim ? m_sim->path() : QString(); }
    QString dumpPath() const { return m_dir + QStringLiteral("/radio.dump"); }
    QString logPath() const { return m_dir + QStringLiteral("/radio.log"); }

    QByteArray dump() const {
        QFile f(dumpPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the PC sent, request by request, as "WORKSET", "R3D00", "W3D40", "END".
    QStringList requests() const {
        QStringList out;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return out;
        while (!f.atEnd()) {
            // Only lines whose second blank-separated field is PC count; every field after that is
            // hex, joined and decoded into one request.
            const QString line = QString::fromLatin1(f.readLine()).trimmed();
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() < 3 || parts[1] != QLatin1String("PC"))
                continue;
            const QByteArray bytes = QByteArray::fromHex(parts.mid(2).join(QString()).toLatin1());
            // A known word is kept as text; otherwise the first byte becomes a letter and the next
            // two become upper-case hex, e.g. 'W', 0x3D, 0x40, … gives W3D40. Shorter requests
            // fall back to plain hex.
            if (bytes == "WORKSET" || bytes == "END" || bytes == "PROGRAM")
                out << QString::fromLatin1(bytes);
            else if (bytes.size() >= 4)
                out << QLatin1Char(bytes[0]) +
                           QString::fromLatin1(bytes.mid(1, 2).toHex().toUpper());
            else
                out << QString::fromLatin1(bytes.toHex());
        }
        return out;
    }

private:
    QString m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
};
