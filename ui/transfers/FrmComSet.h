#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

class ProgramData;
class QComboBox;
class QLabel;
class QPushButton;

// The serial port choice. The list follows ports that come and go while the dialog is open
// (refreshed every second) and keeps the user's pick while that port exists. Ports the
// system does not list (a pseudo-terminal, a device link) can be typed as a path; the
// configured one is always offered while it exists.
class FrmComSet : public QDialog {
    Q_OBJECT
public:
    // The port names present now, in the system's order.
    using PortLister = std::function<QStringList()>;

    FrmComSet(ProgramData &data, QWidget *parent = nullptr, PortLister lister = {});

    static constexpr int RefreshMilliseconds = 1000;

    QComboBox *Combo1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
    QTimer ReShowComPortTimer;

    // The port the list currently shows; empty for none.
    const QString &PortID() const { return m_portId; }

    void ReShowComPortTimer_Timer();
    void CommandOK_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Rebuilds the list; returns the first entry or empty.
    QString ListSerialPorts();
    void showPort(const QString &wanted);
    void Combo1_Click(int position);

    ProgramData &m_data;
    PortLister m_lister;
    QString m_portId;
};
