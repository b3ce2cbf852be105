#pragma once

#include "Messages.h"
#include "ModComm.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace SetO {

class LimitedTextEdit;

// How the window reaches the outside world; main wires in the real port and listing, tests
// their own folders and devices.
struct SetOEnvironment {
    QString programDir;
    int language = 1; // 1 English, 2 Chinese
    // The platform where the port list is the fixed COM1..COM256 and never refreshed.
    bool fixedPortList = false;
    // The ports that exist now, in listing order; the configured one is passed so that a
    // device the system does not enumerate (a pseudo-terminal) can be listed when present.
    std::function<QStringList(const QString &configured)> listPorts;
    // Creates the serial port; the window makes it report to its engine.
    std::function<std::unique_ptr<PortInterface>()> makePort;
    // A port for this run only (--port): offered and used as given, never stored.
    QString port;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// The dealer tool's one window.
class FrmMain : public QWidget, private DealerUser {
    Q_OBJECT
public:
    explicit FrmMain(SetOEnvironment environment, QWidget *parent = nullptr);
    ~FrmMain() override;

    void ShowByData(const DealerInfo &info);
    void GetDataByShow(DealerInfo &info);
    bool InComPorts(const QString &portName) const;

    ModComm &comm() { return *m_comm; }
    DealerInfo &dealerInfo() { return m_comm->info(); }
    const QString &configuredPort() const { return m_configuredPort; }
    QString setupPath() const;

    // The controls, by the names the tool has always used.
    QList<QComboBox *> Combo1;
    QComboBox *Combo2 = nullptr;
    QList<QLineEdit *> Text1; // index 4 is not a line edit: see Text1_4
    LimitedTextEdit *Text1_4 = nullptr;
    QList<QLabel *> Label1;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QCheckBox *Check7 = nullptr;
    QCheckBox *Check8 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QTimer *ReShowComPortTimer = nullptr;

    // The widget that names a control's caption pair: the label placed beside it.
    QLabel *labelFor(QWidget *control) const;
    int twips(int value) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Command1_Click();
    void Command2_Click();
    void Combo2_Activated(int index);
    void Combo2_Typed();
    void ReShowComPortTimer_Timer();

private:
    void showMessage(DealerMessage message) override;
    void showData(const DealerInfo &info) override;
    void collectData(DealerInfo &info) override;

    void buildControls();
    void setCaptions();
    QStringList portsNow() const;
    void fillPortList(const QStringList &ports);
    void choosePort(const QString &port);
    void selectPort(const QString &wanted);
    QString text(const TextPair &pair) const;
    bool serialNumberKey(QKeyEvent *event);
    QLineEdit *box(int index) const { return Text1.at(index); }

    SetOEnvironment m_env;
    std::unique_ptr<PortInterface> m_port;
    std::unique_ptr<ModComm> m_comm;
    QString m_configuredPort;
    QString m_runPort; // the --port of this run, offered even where no listing shows it
    QList<QPair<QLabel *, QWidget *>> m_captioned; // labels that end 50 twips left of a control
};

} // namespace SetO
