/*
 * Runs the demo radio inside the program. DemoRadio owns one SimulatedRadio built from the full
 * preset, and each port from makePort pairs a SimulatedPort on that radio with a SerialBinding.
 * DemoOrSerialPort chooses which of the two to forward to when it opens. Settings that must
 * survive a switch (threshold, listener) go to both sides, and so does stopTimer.
 */
#include "DemoRadio.h"

#include "RadioPresets.h"
#include "SerialBinding.h"
#include "SimulatedPort.h"

namespace {
// Each call goes to the port the name chosen at the last open() names.
class DemoOrSerialPort : public PortInterface {
public:
    explicit DemoOrSerialPort(SimulatedRadio &radio) : m_demo(radio) {}

    void setPortName(const QString &name) override {
        m_name = name;
        // The serial side receives every name, the demo name included; only open() decides which
        // side is used.
        m_serial.setPortName(name);
    }
    bool open() override {
        // The choice is made again only while the active side is closed, so renaming an open port
        // cannot pull calls away from it. Because the match trims and ignores case, " demo " also
        // selects the simulator.
        if (!active().isOpen())
            m_useDemo = m_name.trimmed().compare(DemoRadio::PortName(), Qt::CaseInsensitive) == 0;
        return active().open();
    }
    PortProblem openProblem() const override { return active().openProblem(); }
    void close() override { active().close(); }
    bool isOpen() const override { return active().isOpen(); }
    bool clearBuffers() override { return active().clearBuffers(); }
    bool write(const QByteArray &bytes) override { return active().write(bytes); }
    void setThreshold(int count) override {
        m_demo.setThreshold(count);
        m_serial.setThreshold(count);
    }
    void startTimer(int milliseconds) override { active().startTimer(milliseconds); }
    void stopTimer() override {
        // Both sides are stopped, so no timer started on either one keeps running after a switch.
        m_demo.stopTimer();
        m_serial.stopTimer();
    }
    void setListener(PortListener *listener) override {
        m_demo.setListener(listener);
        m_serial.setListener(listener);
    }

private:
    PortInterface &active() { return m_useDemo ? static_cast<PortInterface &>(m_demo) : m_serial; }
    const PortInterface &active() const {
        return m_useDemo ? static_cast<const PortInterface &>(m_demo) : m_serial;
    }

    SimulatedPort m_demo;
    SerialBinding m_serial;
    QString m_name;
    bool m_useDemo = false;
};
} // namespace

DemoRadio::DemoRadio() : m_radio(RadioPresets::Build(RadioPresets::Preset::Full, 2)) {}

QString DemoRadio::PortName() {
    return QStringLiteral("DEMO");
}

std::unique_ptr<PortInterface> DemoRadio::makePort() {
    return std::make_unique<DemoOrSerialPort>(m_radio);
}
