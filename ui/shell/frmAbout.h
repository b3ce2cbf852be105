#pragma once

#include <QDialog>

class Language;
class QLabel;
class QPushButton;

// The about window: title, version, description, disclaimer, and a button that starts the
// system's information tool where there is one.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const Language &language, QWidget *parent = nullptr);

    // The system-information tool's path, or empty when the system has none.
    static QString SystemInfoPath();
    static inline const char *NotAvailableText = "此时系统信息不可用";

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QLabel *picIcon = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void cmdSysInfo_Click();

    const Language &m_language;
};
