#pragma once

#include "FleetRunner.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

class ProgramData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Write to several radios": the current data written to the radios on the checked ports
// side by side, and with "repeat" to each next radio plugged into those ports. The port
// list follows the ports that come and go (refreshed every second while shown, as the port
// dialog); each port shows its progress and state, each finished radio a row of the results
// (why it failed in a column of its own), which "Save log..." writes as comma-separated
// values; a summary line closes the batch. The results stay until the next Start, the ports
// given (added by hand, and those of the last batch) are remembered in the user's settings.
// The password is asked once per batch.
//
// Stop, and closing the window, while a radio is being written ask first, as a single write
// does; then each radio is stopped at once ("END" sent, result "stopped"), and a close waits
// for that before the window goes.
class FrmFleet : public QDialog {
    Q_OBJECT
public:
    // The port names present now.
    using PortLister = std::function<QStringList()>;
    // The file "Save log..." writes; empty for a cancel. Tests replace it.
    using FileChooser = std::function<QString(const QString &preset)>;

    static constexpr int RefreshMilliseconds = 1000;
    // A request that stays unanswered is tried once more (from the handshake) before the
    // radio counts as not answering: nobody is asked in the middle of a batch.
    static constexpr int AutomaticRetries = 1;

    enum Column { ColumnPort = 0, ColumnProgress = 1, ColumnStatus = 2 };
    // Columns of ResultTable that are not its texts' order alone.
    enum ResultColumn { ResultColumnOutcome = 5, ResultColumnReason = 7 };
    // The object name of the question asked before a write is stopped.
    static constexpr const char *StopQuestionName = "StopWriteQuestion";

    FrmFleet(ProgramData &data, QWidget *parent = nullptr, PortLister lister = {},
             FleetRunner::PortFactory factory = {});
    ~FrmFleet() override;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QTableWidget *PortTable = nullptr;
    QLineEdit *PortEdit = nullptr;
    QPushButton *AddPortButton = nullptr;
    QCheckBox *RepeatCheck = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *SaveLogButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QTableWidget *ResultTable = nullptr;
    QLabel *SummaryLabel = nullptr;
    QTimer RefreshTimer;

    FleetRunner &runner() { return m_runner; }
    // The row of a port in PortTable, or -1.
    int portRow(const QString &port) const;
    void setPortChecked(const QString &port, bool checked);
    QStringList checkedPorts() const;
    QString statusText(const QString &port) const;
    int progressValue(const QString &port) const;

    void RefreshPorts();
    void AddPort_Click();
    void Start_Click();
    void Stop_Click();
    void SaveLog_Click();

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Whether the running batch may stop now: asks first when a radio is being written.
    bool confirmStop();
    void rememberPorts() const;
    void applyTexts();
    void setRunningControls(bool running);
    void showStation(int index);
    void addResult(const FleetResult &result);
    void onFinished();
    QString text(int key) const;

    ProgramData &m_data;
    PortLister m_lister;
    FleetRunner m_runner;
    FileChooser m_chooseFile;
    QStringList m_typedPorts; // device paths added by hand, kept while they exist
    QStringList m_batchPorts; // the ports of the running (or last) batch, by station
    bool m_closeWhenStopped = false;
};
