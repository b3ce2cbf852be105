/*
 * Builds the about dialog: the icon beside the title, version and description, then a rule, then
 * the disclaimer beside the OK and system-information buttons. Widgets are tagged with text keys
 * before a single ApplyFormTexts pass, and the title, version and long texts are set after it. The
 * system-information button is shown only when SystemInfoPath finds the tool. Its click looks the
 * path up again and starts the tool detached.
 */
#include "frmAbout.h"

#include "DialogKit.h"
#include "Icons.h"
#include "Language.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
constexpr int CaptionKey = 1052;
constexpr int DisclaimerKey = 2100;
constexpr int DescriptionKey = 2101;
constexpr int VersionKey = 2200;
constexpr TextPair SysInfoCaption{"&System Info...", "系统信息(&S)..."};
} // namespace

frmAbout::frmAbout(const Language &language, QWidget *parent)
    : QDialog(parent), m_language(language) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogKit::SetTag(this, CaptionKey);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(Icons::Application().pixmap(48, 48));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    DialogKit::SetTag(cmdOK, DialogKit::OkKey);
    // The caption comes from a built-in text pair chosen by the language index, not from a loaded
    // key.
    cmdSysInfo = new QPushButton(SysInfoCaption.text(language.index()), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Offered only where the system has the tool: elsewhere it could only say it has none.
    cmdSysInfo->setVisible(!SystemInfoPath().isEmpty());

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *grid = new QGridLayout;
    // The icon spans all three text rows, and column 1 stretches so the texts take the spare
    // width.
    grid->addWidget(picIcon, 0, 0, 3, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(Twips::ToPixels(200, this));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(bottom);

    DialogKit::ApplyFormTexts(this, language);
    QFont titleFont = lblTitle->font();
    // The title uses the dialog's font, five points larger and bold.
    titleFont.setPointSize(titleFont.pointSize() + 5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setText(QStringLiteral("Talvora"));
    QString version = QCoreApplication::applicationVersion();
    // Pads the version to three parts: "2.1" becomes "2.1.0", and an empty version shows as
    // "1.0.0".
    if (version.count(QLatin1Char('.')) < 2)
        version += version.isEmpty() ? QStringLiteral("1.0.0") : QStringLiteral(".0");
    lblVersion->setText(language.LoadText(VersionKey) + QLatin1Char(' ') + version);
    lblDisclaimer->setText(language.LoadText(DisclaimerKey));
    lblDescription->setText(language.LoadText(DescriptionKey));
    setMinimumWidth(Twips::ToPixels(7200, this));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

QString frmAbout::SystemInfoPath() {
#ifdef Q_OS_WIN
    // On Windows the tool's own registry entry is tried first, and its path is returned without
    // checking that the file exists.
    const QSettings tool(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
        QSettings::NativeFormat);
    QString path = tool.value(QStringLiteral("PATH")).toString();
    if (!path.isEmpty())
        return path;
    const QSettings location(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location"),
        QSettings::NativeFormat);
    const QString dir = location.value(QStringLiteral("MSINFO")).toString();
    // The fallback folder counts only if the executable is actually present there.
    if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("\\MSINFO32.EXE")))
        return dir + QStringLiteral("\\MSINFO32.EXE");
#endif
    // On other systems there is no tool, which also keeps the button hidden.
    return QString();
}

void frmAbout::cmdSysInfo_Click() {
    const QString path = SystemInfoPath();
    // The path is read again at the click. A tool removed since the dialog opened, or a start that
    // fails, ends in the not-available notice instead of doing nothing.
    if (path.isEmpty() || !QProcess::startDetached(path, {}))
        ShowMessageBox(this, m_language, QMessageBox::Information,
                       QString::fromUtf8(NotAvailableText));
}
