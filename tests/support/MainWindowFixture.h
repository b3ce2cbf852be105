#pragma once

// The main window on fresh program data in a program folder of its own, for the tests of
// what the window does. A test class inherits it beside QObject, so that its members keep
// the names the tests use; its cleanup() calls closeWindow().

#include "DocumentFile.h"
#include "ShellTestKit.h"
#include "frmMain.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace ShellTestKit {

class MainWindowFixture {
protected:
    // How a test wants the window: its language, test mode, the port a transfer uses, and
    // whether it is shown.
    struct Setup {
        int language = Language::English;
        bool testMode = false;
        std::optional<QString> port = std::nullopt; // else the data's own
        bool shown = true;
    };

    MainWindowFixture() {
        isolateSettings(m_config);
        m_folder = std::make_unique<ProgramFolder>();
    }

    // A new window on New's data; the window before it goes first.
    frmMain &openWindow(const Setup &setup) {
        m_window.reset();
        m_data = std::make_unique<ProgramData>(m_folder->path());
        m_data->language.setIndex(setup.language);
        m_data->testMode = setup.testMode;
        DocumentFile::ResetToNew(*m_data);
        if (setup.port)
            m_data->portName = *setup.port;
        m_window = std::make_unique<frmMain>(*m_data);
        if (setup.shown)
            m_window->show();
        return *m_window;
    }

    // Nothing may stop the window from closing at the end of a test.
    void closeWindow() {
        if (m_window) {
            m_data->TakeSnapshot();
            m_data->readFromRadio = QDateTime();
            m_window->close();
        }
        m_window.reset();
        m_data.reset();
    }

    QTemporaryDir m_config;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ProgramData> m_data;
    std::unique_ptr<frmMain> m_window;
};

} // namespace ShellTestKit
