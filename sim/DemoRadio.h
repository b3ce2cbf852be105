#pragma once

#include "PortInterface.h"
#include "SimulatedRadio.h"

#include <QString>
#include <memory>

// The simulated radio of --demo inside the program, for systems without pseudo-terminals
// (Windows), where it cannot be a process of its own: the same radio the simulator process
// serves, all 199 channels programmed. A port made here opens this radio under the name
// DemoRadio::PortName() and the system's serial port under any other name, so a cable
// chosen in the port dialog is still reached. Reads and writes of the run share the radio:
// what was written is read back.
class DemoRadio {
public:
    DemoRadio();
    DemoRadio(const DemoRadio &) = delete;
    DemoRadio &operator=(const DemoRadio &) = delete;

    static QString PortName();

    // Ports may outlive each other but not the radio.
    std::unique_ptr<PortInterface> makePort();
    SimulatedRadio &radio() { return m_radio; }

private:
    SimulatedRadio m_radio;
};
