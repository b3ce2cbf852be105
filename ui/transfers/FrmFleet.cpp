/*
 * Runs one batch across several radios on the chosen serial ports and shows how it goes.
 * RefreshPorts builds the port table, one row per port with a check box, a progress bar and a
 * status. Start_Click hands the checked ports to m_runner, and the runner's signals drive the
 * rest: stationChanged updates a row through showStation, radioFinished appends a result row
 * through addResult, and finished leads to onFinished, which writes the summary. Ports typed by
 * hand and the last batch's ports are kept in QSettings. m_closeWhenStopped links a close asked
 * for during a batch to the window closing in onFinished.
 */
#include "FrmFleet.h"

#include "AccessTexts.h"
#include "DialogKit.h"
#include "FleetLog.h"
#include "FrmPassWord.h"
#include "MessageBoxes.h"
#include "ProgramData.h"
#include "SerialBinding.h"
#include "SerialPorts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
// The default when the caller passes no factory: each call makes a new SerialBinding for the
// runner.
FleetRunner::PortFactory SerialFactory() {
    return []() -> std::unique_ptr<PortInterface> { return std::make_unique<SerialBinding>(); };
}

// The result table's column order. Its headers come from these keys in this order, and addResult's
// cells must follow the same order.
constexpr int ResultColumns[] = {FleetText::ColumnTime,    FleetText::ColumnPort,
                                 FleetText::ColumnModel,   FleetText::ColumnBand,
                                 FleetText::ColumnVersion, FleetText::ColumnResult,
                                 FleetText::ColumnSeconds, FleetText::ColumnReason};
// These asserts keep ResultColumnOutcome and ResultColumnReason, which are used for the stretch
// and the tooltips, pointing at the result and reason columns. If the array is reordered, the
// build fails.
static_assert(ResultColumns[FrmFleet::ResultColumnOutcome] == FleetText::ColumnResult);
static_assert(ResultColumns[FrmFleet::ResultColumnReason] == FleetText::ColumnReason);

// Where the ports given to the window are remembered (the user's settings).
const char *const SettingsGroup = "Settings";
// The ports added by hand, kept whether or not they exist at the moment.
const char *const AddedPortsKey = "FleetAddedPorts";
// The ports of the last batch started, used to restore the check marks when the window opens.
const char *const BatchPortsKey = "FleetPorts";

// Returns an empty list when the key has never been written.
QStringList rememberedPorts(const char *key) {
    QSettings settings(QStringLiteral("Talvora"));
    settings.beginGroup(QLatin1String(SettingsGroup));
    return settings.value(QLatin1String(key)).toStringList();
}
} // namespace

// The order matters here. The typed ports are read before the first RefreshPorts so that they get
// rows. The remembered check marks are set after it, because setPortChecked only marks rows that
// already exist.
FrmFleet::FrmFleet(ProgramData &data, QWidget *parent, PortLister lister,
                   FleetRunner::PortFactory factory)
    : QDialog(parent), m_data(data), m_lister(std::move(lister)),
      m_runner(factory ? std::move(factory) : SerialFactory()) {
    setObjectName(QStringLiteral("FrmFleet"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogKit::ApplyLanguageFont(this, m_data.language);

    auto *portsLabel = new QLabel(this);
    portsLabel->setObjectName(QStringLiteral("PortsLabel"));
    // Three columns: the port name with its check box, the progress bar and the status.
    PortTable = new QTableWidget(0, 3, this);
    PortTable->setObjectName(QStringLiteral("PortTable"));
    PortTable->horizontalHeader()->setVisible(false);
    PortTable->verticalHeader()->setVisible(false);
    PortTable->setSelectionMode(QAbstractItemView::NoSelection);
    PortTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control; the arrows move between the cells.
    PortTable->setTabKeyNavigation(false);
    // The port column fits the names, the progress column stays 140 pixels wide, and the status
    // column takes the rest.
    PortTable->horizontalHeader()->setSectionResizeMode(ColumnPort, QHeaderView::ResizeToContents);
    PortTable->horizontalHeader()->setSectionResizeMode(ColumnProgress, QHeaderView::Fixed);
    PortTable->horizontalHeader()->resizeSection(ColumnProgress, 140);
    PortTable->horizontalHeader()->setStretchLastSection(true);
    portsLabel->setBuddy(PortTable);

    PortEdit = new QLineEdit(this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    AddPortButton = new QPushButton(this);
    AddPortButton->setObjectName(QStringLiteral("AddPortButton"));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(PortEdit, 1);
    addRow->addWidget(AddPortButton);

    RepeatCheck = new QCheckBox(this);
    RepeatCheck->setObjectName(QStringLiteral("RepeatCheck"));
    StartButton = new QPushButton(this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StopButton = new QPushButton(this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(RepeatCheck, 1);
    runRow->addWidget(StartButton);
    runRow->addWidget(StopButton);

    // The column count comes from ResultColumns, so the table and its headers always agree.
    ResultTable = new QTableWidget(0, int(std::size(ResultColumns)), this);
    ResultTable->setObjectName(QStringLiteral("ResultTable"));
    ResultTable->verticalHeader()->setVisible(false);
    ResultTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultTable->setTabKeyNavigation(false);
    ResultTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each column as wide as its widest entry; the reason takes the rest and shows whole on
    // its tooltip.
    ResultTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This overrides ResizeToContents for the reason section only.
    ResultTable->horizontalHeader()->setSectionResizeMode(ResultColumnReason, QHeaderView::Stretch);
    ResultTable->setWordWrap(false);

    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setWordWrap(true);
    SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    SaveLogButton = new QPushButton(this);
    SaveLogButton->setObjectName(QStringLiteral("SaveLogButton"));
    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto *endRow = new QHBoxLayout;
    endRow->addStretch(1);
    endRow->addWidget(SaveLogButton);
    endRow->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(portsLabel);
    layout->addWidget(PortTable, 2);
    layout->addLayout(addRow);
    layout->addLayout(runRow);
    layout->addWidget(ResultTable, 3);
    layout->addWidget(SummaryLabel);
    layout->addLayout(endRow);
    resize(900, 560);

    applyTexts();
    // portsLabel is a local, so applyTexts cannot reach it; its text is set once here.
    portsLabel->setText(text(FleetText::PortsLabel));
    DialogKit::NameAfterLabel(PortTable, portsLabel);

    connect(AddPortButton, &QPushButton::clicked, this, &FrmFleet::AddPort_Click);
    connect(PortEdit, &QLineEdit::returnPressed, this, &FrmFleet::AddPort_Click);
    connect(StartButton, &QPushButton::clicked, this, &FrmFleet::Start_Click);
    connect(StopButton, &QPushButton::clicked, this, &FrmFleet::Stop_Click);
    connect(SaveLogButton, &QPushButton::clicked, this, &FrmFleet::SaveLog_Click);
    connect(CloseButton, &QPushButton::clicked, this, &FrmFleet::reject);
    // These three connections are the only way the runner's progress reaches the tables.
    connect(&m_runner, &FleetRunner::stationChanged, this, &FrmFleet::showStation);
    connect(&m_runner, &FleetRunner::radioFinished, this, &FrmFleet::addResult);
    connect(&m_runner, &FleetRunner::finished, this, &FrmFleet::onFinished);
    // The runner passes a callback that wants the password or nothing. It gets the entered
    // password only when the prompt is accepted and reports shown(); a cancel, or a reject from
    // Stop or close, gives std::nullopt.
    m_runner.setPasswordAsker([this](const QString &, auto answer) {
        // Not exec(): the other radios go on while the prompt is open.
        auto *dlg = new FrmPassWord(m_data, this);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        connect(dlg, &QDialog::finished, this, [this, dlg, answer](int result) {
            answer(result == QDialog::Accepted && dlg->shown()
                       ? std::optional<QString>(m_data.enteredPassword)
                       : std::nullopt);
        });
        dlg->open();
    });

    // Typed ports only get a row in RefreshPorts while their path exists.
    m_typedPorts = rememberedPorts(AddedPortsKey);
    RefreshPorts();
    const QStringList batch = rememberedPorts(BatchPortsKey);
    // When no batch has been remembered, the configured port is checked instead, but only if it
    // has a row.
    if (batch.isEmpty())
        setPortChecked(m_data.portName, true);
    for (const QString &port : batch)
        setPortChecked(port, true);
    setRunningControls(false);
    // The refresh starts once the list it keeps current is there.
    RefreshTimer.setInterval(RefreshMilliseconds);
    connect(&RefreshTimer, &QTimer::timeout, this, &FrmFleet::RefreshPorts);
    RefreshTimer.start();
}

// The runner's signals are blocked before cancel(), so that no slot of this half-destroyed dialog
// runs while the radios are dropped.
FrmFleet::~FrmFleet() {
    RefreshTimer.stop();
    m_runner.blockSignals(true);
    m_runner.cancel();
}

QString FrmFleet::text(int key) const {
    return m_data.language.LoadText(key);
}

// Runs at construction and on every show, so a language change made since then takes effect.
void FrmFleet::applyTexts() {
    setWindowTitle(text(FleetText::WindowTitle));
    AddPortButton->setText(text(FleetText::AddPortButton));
    RepeatCheck->setText(text(FleetText::RepeatBox));
    StartButton->setText(text(FleetText::StartButton));
    StopButton->setText(text(FleetText::StopButton));
    SaveLogButton->setText(text(FleetText::SaveLogButton));
    CloseButton->setText(text(FleetText::CloseButton));
    // The port field is heard as what it is for; the results by their own name.
    PortEdit->setAccessibleName(DialogKit::SpokenCaption(AddPortButton->text()));
    ResultTable->setAccessibleName(text(AccessText::FleetResults));
    QStringList headers;
    for (int key : ResultColumns)
        headers << text(key);
    ResultTable->setHorizontalHeaderLabels(headers);
}

// --- The port list ----------------------------------------------------------------------------

int FrmFleet::portRow(const QString &port) const {
    // Returns the first row whose name matches exactly, or -1. RefreshPorts gives every row a port
    // item, so item() is never empty here.
    for (int r = 0; r < PortTable->rowCount(); ++r)
        if (PortTable->item(r, ColumnPort)->text() == port)
            return r;
    return -1;
}

// Does nothing for a port that has no row.
void FrmFleet::setPortChecked(const QString &port, bool checked) {
    if (const int r = portRow(port); r >= 0)
        PortTable->item(r, ColumnPort)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Returns the checked ports in table order.
QStringList FrmFleet::checkedPorts() const {
    QStringList ports;
    for (int r = 0; r < PortTable->rowCount(); ++r)
        if (PortTable->item(r, ColumnPort)->checkState() == Qt::Checked)
            ports << PortTable->item(r, ColumnPort)->text();
    return ports;
}

// Returns empty for a port without a row. RefreshPorts uses it to carry each port's status across
// a rebuild.
QString FrmFleet::statusText(const QString &port) const {
    const int r = portRow(port);
    return r < 0 ? QString() : PortTable->item(r, ColumnStatus)->text();
}

// Returns -1 when the port has no row or the cell holds no progress bar.
int FrmFleet::progressValue(const QString &port) const {
    const int r = portRow(port);
    const auto *bar = r < 0 ? nullptr : qobject_cast<QProgressBar *>(PortTable->cellWidget(r, 1));
    return bar ? bar->value() : -1;
}

// The listed ports, the ports added by hand while they exist, and the ports of a running
// batch whether they exist or not (their radio may be on its way). Check marks follow the
// names.
void FrmFleet::RefreshPorts() {
    // Each list is added only where it is missing, so no name appears twice.
    QStringList names = m_lister ? m_lister() : ::ListSerialPorts(m_data.portName);
    for (const QString &typed : std::as_const(m_typedPorts))
        if (!names.contains(typed) && QFileInfo::exists(typed))
            names << typed;
    if (m_runner.isRunning())
        for (const QString &p : std::as_const(m_batchPorts))
            if (!names.contains(p))
                names << p;

    // If the names and their order are unchanged, the table is left alone, with its check marks,
    // bars and statuses as they are.
    QStringList current;
    for (int r = 0; r < PortTable->rowCount(); ++r)
        current << PortTable->item(r, ColumnPort)->text();
    if (current == names)
        return;
    // The check marks and statuses are saved by name before the rows are cleared. For example,
    // going from [A, B] to [A, C, B], A and B keep their mark and status, while C starts unchecked
    // and empty.
    const QStringList checked = checkedPorts();
    QStringList status;
    for (const QString &n : names)
        status << statusText(n);
    // Setting the count to zero first deletes every old item and progress bar, so no row keeps
    // stale contents.
    PortTable->setRowCount(0);
    PortTable->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto *item = new QTableWidgetItem(names.at(r));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(names.at(r)) ? Qt::Checked : Qt::Unchecked);
        PortTable->setItem(r, ColumnPort, item);
        auto *bar = new QProgressBar(PortTable);
        bar->setRange(0, 100);
        bar->setValue(0);
        PortTable->setCellWidget(r, ColumnProgress, bar);
        PortTable->setItem(r, ColumnStatus, new QTableWidgetItem(status.at(r)));
    }
    // The new bars start at 0; the runner's stations give their percent and status back.
    for (int i = 0; i < m_runner.stationCount(); ++i)
        showStation(i);
    // The new items are created checkable, so a running batch must lock them again.
    setRunningControls(m_runner.isRunning());
}

// Ignored while a batch runs or when the field is empty. A name that IsSerialPortPresent rejects
// gets a message and is neither stored nor added.
void FrmFleet::AddPort_Click() {
    const QString name = PortEdit->text().trimmed();
    if (name.isEmpty() || m_runner.isRunning())
        return;
    if (!IsSerialPortPresent(name)) {
        ShowMessageBox(this, m_data.language, QMessageBox::NoIcon, text(2002));
        return;
    }
    // A name is stored only once and remembered at once, then listed and checked.
    if (!m_typedPorts.contains(name))
        m_typedPorts << name;
    rememberPorts();
    PortEdit->clear();
    RefreshPorts();
    setPortChecked(name, true);
}

// --- The batch -------------------------------------------------------------------------------

void FrmFleet::setRunningControls(bool running) {
    // While running, the check boxes lose ItemIsUserCheckable, so the set of batch ports cannot
    // change mid-batch.
    for (int r = 0; r < PortTable->rowCount(); ++r) {
        QTableWidgetItem *item = PortTable->item(r, ColumnPort);
        item->setFlags(running ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    PortEdit->setEnabled(!running);
    AddPortButton->setEnabled(!running);
    RepeatCheck->setEnabled(!running);
    StartButton->setEnabled(!running);
    StopButton->setEnabled(running);
    // Saving needs both an idle runner and at least one result.
    SaveLogButton->setEnabled(!running && !m_runner.results().isEmpty());
}

// Earlier results, statuses and bars are cleared before the new batch starts.
void FrmFleet::Start_Click() {
    if (m_runner.isRunning())
        return;
    const QStringList ports = checkedPorts();
    if (ports.isEmpty()) {
        ShowMessageBox(this, m_data.language, QMessageBox::NoIcon, text(FleetText::NoPortChosen));
        return;
    }
    FleetRunner::Settings settings;
    settings.repeat = RepeatCheck->isChecked();
    settings.retries = AutomaticRetries;
    ResultTable->setRowCount(0);
    SummaryLabel->clear();
    for (int r = 0; r < PortTable->rowCount(); ++r) {
        PortTable->item(r, ColumnStatus)->setText(QString());
        if (auto *bar = qobject_cast<QProgressBar *>(PortTable->cellWidget(r, ColumnProgress)))
            bar->setValue(0);
    }
    // The batch ports are remembered before start(), so the next opening checks them even if start
    // fails.
    m_batchPorts = ports;
    rememberPorts();
    setRunningControls(true);
    // The controls are locked before start(). A failure unlocks them and shows the runner's
    // errorText.
    if (!m_runner.start(m_data, ports, settings)) {
        setRunningControls(false);
        ShowMessageBox(this, m_data.language, QMessageBox::NoIcon, m_runner.errorText());
        return;
    }
    // If the batch ended inside start(), the controls are unlocked again here.
    if (!m_runner.isRunning())
        setRunningControls(false);
}

// Open password prompts are rejected, so the radios waiting on them get no password and stop too.
void FrmFleet::Stop_Click() {
    if (!m_runner.isRunning() || !confirmStop())
        return;
    m_runner.stopNow();
    // The radios that wait for the password stop with the rest; the prompt goes.
    for (FrmPassWord *prompt : findChildren<FrmPassWord *>())
        prompt->reject();
}

// Asks only while the runner is writing; otherwise it agrees at once. The modal box runs the event
// loop while the batch goes on. onFinished closes the box with No, and the isRunning check makes a
// batch that ended meanwhile count as nothing to stop.
bool FrmFleet::confirmStop() {
    if (!m_runner.isWriting())
        return true;
    // The batch goes on meanwhile; should it end first, the question goes with it.
    const int answer = ShowMessageBox(
        this, m_data.language, QMessageBox::Warning, text(FleetText::StopWriteQuestion),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QString::fromLatin1(StopQuestionName));
    return answer == QMessageBox::Yes && m_runner.isRunning();
}

// The typed list is always written, even when empty. The batch list is written only when
// non-empty, so the last real batch is kept.
void FrmFleet::rememberPorts() const {
    QSettings settings(QStringLiteral("Talvora"));
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QLatin1String(AddedPortsKey), m_typedPorts);
    if (!m_batchPorts.isEmpty())
        settings.setValue(QLatin1String(BatchPortsKey), m_batchPorts);
}

// Ignores an index out of range and a station whose port has no row.
void FrmFleet::showStation(int index) {
    if (index < 0 || index >= m_runner.stationCount())
        return;
    const FleetStation &s = m_runner.station(index);
    const int r = portRow(s.portName());
    if (r < 0)
        return;
    QString status;
    switch (s.state()) {
    case FleetStation::State::Idle:
        status = text(FleetText::StatusIdle);
        break;
    case FleetStation::State::Waiting:
        status = text(FleetText::StatusWaiting);
        break;
    case FleetStation::State::Writing:
        // While the runner is stopping, every writing station shows stopping; otherwise it shows
        // verifying or writing.
        status = text(m_runner.isStopping() ? FleetText::StatusStopping
                      : s.isVerifying()     ? FleetText::StatusVerifying
                                            : FleetText::StatusWriting);
        break;
    case FleetStation::State::Connected:
        status = text(FleetText::StatusConnected);
        break;
    case FleetStation::State::Finished:
    case FleetStation::State::Stopped:
        status = text(FleetText::StatusStopped);
        // Searches the results from the newest for this port. A finished station shows that
        // result's outcome. A stopped station, or one with no result, shows the stopped text.
        for (auto it = m_runner.results().crbegin(); it != m_runner.results().crend(); ++it) {
            if (it->port == s.portName()) {
                if (s.state() == FleetStation::State::Finished)
                    status = text(FleetResult::TextKey(it->outcome));
                break;
            }
        }
        break;
    }
    PortTable->item(r, ColumnStatus)->setText(status);
    if (auto *bar = qobject_cast<QProgressBar *>(PortTable->cellWidget(r, ColumnProgress)))
        bar->setValue(s.percent());
}

// Appends one row per radio. The detail lines are joined with "; " in the cell and with line
// breaks in the tooltips.
void FrmFleet::addResult(const FleetResult &result) {
    const int row = ResultTable->rowCount();
    ResultTable->insertRow(row);
    const QStringList cells{
        result.time.toString(QStringLiteral("HH:mm:ss")),
        result.port,
        result.model,
        result.bandText,
        result.version,
        text(FleetResult::TextKey(result.outcome)),
        QString::number(result.seconds, 'f', 1),
        result.detail.join(QStringLiteral("; ")),
    };
    for (int c = 0; c < cells.size(); ++c)
        ResultTable->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    // Why a radio failed, in its column and, line by line, where the pointer rests.
    if (!result.detail.isEmpty()) {
        const QString lines = result.detail.join(QLatin1Char('\n'));
        ResultTable->item(row, ResultColumnOutcome)->setToolTip(lines);
        ResultTable->item(row, ResultColumnReason)->setToolTip(lines);
    }
    ResultTable->scrollToBottom();
}

void FrmFleet::onFinished() {
    // Closing the stop question with No makes confirmStop return false, so a stop is not asked
    // after the batch has ended.
    if (auto *question = findChild<QMessageBox *>(QString::fromLatin1(StopQuestionName)))
        question->done(QMessageBox::No);
    for (int i = 0; i < m_runner.stationCount(); ++i)
        showStation(i);
    setRunningControls(false);
    const QList<FleetResult> &results = m_runner.results();
    const int written = m_runner.succeededCount();
    // For example, with 5 results, 3 succeeded and 1 stopped by the user, the summary shows 5, 3,
    // 1 failed and 1 stopped.
    const int stopped = int(std::count_if(results.cbegin(), results.cend(),
                                          [](const FleetResult &r) { return r.stoppedByUser(); }));
    SummaryLabel->setText(text(FleetText::WindowSummary)
                              .arg(results.size())
                              .arg(written)
                              .arg(results.size() - written - stopped)
                              .arg(stopped));
    // The flag is cleared as it is read. QDialog::reject bypasses this class's reject, which would
    // otherwise ignore the close while the flag is set.
    if (std::exchange(m_closeWhenStopped, false))
        QDialog::reject();
}

void FrmFleet::SaveLog_Click() {
    if (m_runner.results().isEmpty())
        return;
    const QString preset = QStringLiteral("talvora-log.csv");
    // m_chooseFile, when set, replaces the file dialog. An empty path, as from a cancelled dialog,
    // saves nothing.
    const QString path = m_chooseFile
                             ? m_chooseFile(preset)
                             : QFileDialog::getSaveFileName(this, text(FleetText::SaveLogButton),
                                                            preset, QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // On failure, the message names the path that could not be written.
    if (!FleetLog::Save(path, m_runner.results(), m_data.language))
        ShowMessageBox(this, m_data.language, QMessageBox::NoIcon,
                       text(FleetText::LogNotWritten) + QLatin1Char(' ') + path);
}

void FrmFleet::reject() {
    if (m_closeWhenStopped)
        return; // the radios are being stopped; the window goes when they have
    // Closing the window ends the batch as Stop does, an open password prompt with it; the
    // window waits for the radios to be told "END".
    if (m_runner.isRunning()) {
        // If the user declines, the window stays open and the batch goes on.
        if (!confirmStop())
            return;
        m_closeWhenStopped = true;
        m_runner.stopNow();
        for (FrmPassWord *prompt : findChildren<FrmPassWord *>())
            prompt->reject();
        return; // onFinished closes, at once or when the last radio has stopped
    }
    for (FrmPassWord *prompt : findChildren<FrmPassWord *>())
        prompt->reject();
    QDialog::reject();
}

// The refresh timer runs only while the window is shown; hideEvent stops it.
void FrmFleet::showEvent(QShowEvent *event) {
    // A window kept from an earlier use shows the current language and ports.
    applyTexts();
    RefreshPorts();
    RefreshTimer.start();
    QDialog::showEvent(event);
}

void FrmFleet::hideEvent(QHideEvent *event) {
    RefreshTimer.stop();
    QDialog::hideEvent(event);
}
