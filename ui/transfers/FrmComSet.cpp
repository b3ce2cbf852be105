#include "FrmComSet.h"

#include "DialogKit.h"
#include "ListBody.h"
#include "MessageBoxes.h"
#include "PortProblem.h"
#include "ProgramData.h"
#include "SerialPorts.h"
#include "SetupFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
constexpr int CaptionKey = 1401;
constexpr int LabelKey = 1402;

// A port given by its full path that the system's listing does not show but that exists.
bool IsExtraDevicePath(const QString &name, const QStringList &listed) {
    return IsDevicePath(name) && !listed.contains(name) && QFileInfo::exists(name);
}
} // namespace

FrmComSet::FrmComSet(ProgramData &data, QWidget *parent, PortLister lister)
    : QDialog(parent), m_data(data), m_lister(std::move(lister)) {
    setObjectName(QStringLiteral("FrmComSet"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    DialogKit::ListBody body(this);
    Label1 = body.label();
    Combo1 = body.list();
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setMinimumContentsLength(18);
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    const DialogKit::OkCancel ends = body.addOkCancel();
    CommandOK = ends.ok;
    CommandCancel = ends.cancel;

    setWindowTitle(m_data.language.LoadText(CaptionKey));
    Label1->setText(m_data.language.LoadText(LabelKey));
    DialogKit::SetOkCancelTexts(this, m_data.language);

    ListSerialPorts();
    showPort(m_data.portName);

    connect(Combo1, &QComboBox::activated, this, &FrmComSet::Combo1_Click);
    connect(CommandOK, &QPushButton::clicked, this, &FrmComSet::CommandOK_Click);

    // The refresh runs from the dialog's creation, once the list it refreshes is filled,
    // until it closes.
    ReShowComPortTimer.setInterval(RefreshMilliseconds);
    connect(&ReShowComPortTimer, &QTimer::timeout, this, &FrmComSet::ReShowComPortTimer_Timer);
    connect(this, &QDialog::finished, &ReShowComPortTimer, &QTimer::stop);
    ReShowComPortTimer.start();
}

QString FrmComSet::ListSerialPorts() {
    const QStringList listed = m_lister ? m_lister() : ::ListSerialPorts(m_data.portName);
    QStringList entries = listed;
    for (const QString &extra : {m_data.portName, m_portId})
        if (IsExtraDevicePath(extra, entries))
            entries << extra;
    QStringList shown;
    for (int i = 0; i < Combo1->count(); ++i)
        shown << Combo1->itemText(i);
    // The same ports leave the list alone, so that an open drop-down stays as it is.
    if (shown != entries) {
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        Combo1->addItems(entries);
    }
    return entries.isEmpty() ? QString() : entries.constFirst();
}

// The entry equal to the wanted port, else the first; none when the list is empty.
void FrmComSet::showPort(const QString &wanted) {
    const QSignalBlocker block(Combo1);
    if (Combo1->count() == 0) {
        m_portId.clear();
        Combo1->setCurrentIndex(-1);
        Combo1->setEditText(QString());
        return;
    }
    const int i = Combo1->findText(wanted, Qt::MatchExactly);
    Combo1->setCurrentIndex(i >= 0 ? i : 0);
    m_portId = Combo1->currentText();
}

void FrmComSet::ReShowComPortTimer_Timer() {
    // Text being typed is left alone; the list beneath it is still brought up to date.
    QLineEdit *edit = Combo1->lineEdit();
    const bool typing = edit && edit->hasFocus() && edit->isModified();
    const QString typed = Combo1->currentText();
    ListSerialPorts();
    if (typing) {
        const QSignalBlocker block(Combo1);
        Combo1->setEditText(typed);
        edit->setModified(true);
        return;
    }
    showPort(m_portId);
}

void FrmComSet::Combo1_Click(int position) {
    m_portId = position >= 0 ? Combo1->itemText(position) : QString();
    if (QLineEdit *edit = Combo1->lineEdit())
        edit->setModified(false);
}

void FrmComSet::CommandOK_Click() {
    const QString chosen = Combo1->currentText().trimmed();
    if (Combo1->count() == 0 && chosen.isEmpty()) {
        // No port at all: nothing is configured, and the setup file keeps what it had.
        m_data.portName.clear();
    } else if (!chosen.isEmpty() &&
               (Combo1->findText(chosen, Qt::MatchExactly) >= 0 || IsExtraDevicePath(chosen, {}))) {
        m_data.portName = chosen;
        SetupFile(SetupFile::PathIn(m_data.programDir())).SetComPort(chosen);
    } else if (!chosen.isEmpty()) {
        // A typed name that is no port: the configured one stays, and the user learns why
        // and may correct the name.
        PortProblem problem;
        problem.kind = PortProblem::Kind::NoSuchDevice;
        problem.port = chosen;
        problem.device = chosen;
        for (int i = 0; i < Combo1->count(); ++i)
            problem.existing << Combo1->itemText(i);
        // The refresh would put the shown port over the name while the message is up.
        ReShowComPortTimer.stop();
        ShowMessageBox(this, m_data.language, QMessageBox::Warning,
                       DescribePortProblem(problem, m_data.language), QMessageBox::Ok,
                       QMessageBox::NoButton, QStringLiteral("NoSuchPort"), windowTitle());
        Combo1->setFocus(Qt::OtherFocusReason);
        if (QLineEdit *edit = Combo1->lineEdit()) {
            edit->setText(chosen);
            edit->setModified(true);
            edit->selectAll();
        }
        ReShowComPortTimer.start();
        return;
    }
    ReShowComPortTimer.stop();
    accept();
}

void FrmComSet::showEvent(QShowEvent *event) {
    // The ports of this moment, also when the dialog is shown again after a while.
    if (!event->spontaneous()) {
        ListSerialPorts();
        showPort(m_data.portName);
        ReShowComPortTimer.start();
    }
    QDialog::showEvent(event);
}
