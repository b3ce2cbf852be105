/*
 * Chooses which of the twelve item groups go into a production export file and writes that file.
 * exec returns Rejected at once unless data.testMode is set. The check boxes start from
 * data.exportItems() and are written back by storeItems before each export attempt, so the choice
 * is kept even if the export then fails. onExport gets a path from m_fileName, which the
 * constructor points at a save-file dialog and setFileNameProvider can replace. exportTo encodes
 * channels and options into data.image, writes the file, and closes the dialog with Accepted only
 * when every step succeeds.
 */
#include "Frm_AutoTest.h"

#include "DialogKit.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "ProductionExport.h"
#include "ProgramData.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Handed to ProductionExport as the text for the "off" entries of the tone columns.
constexpr int TextOff = 1755; // the "off" of the tone columns
// The factory reads this window in Chinese; English is offered beside it.
constexpr TextPair FormText{"Production Frequency Settings", "电调生产频设置"};
constexpr TextPair ItemTexts[Frm_AutoTest::ItemCount] = {
    {"Channels", "信道"},
    {"Broadcast Receiver", "收音机"},
    {"AM", "AM"},
    {"MSK", "MSK"},
    {"Radio Functions", "整机功能"},
    {"Group Channels", "组信道"},
    {"DTMF", "DTMF"},
    {"2Tone", "2Tone"},
    {"5Tone", "5Tone"},
    {"Emergency Alarm", "紧急报警"},
    {"Address Book", "通讯簿"},
    {"Channel Scan Information", "信道扫描信息"},
};
constexpr TextPair ExportText{"&Export", "导出"};
constexpr TextPair CancelText{"&Cancel", "取消"};
constexpr TextPair FilterText{"Production data", "电调生产频"};
constexpr TextPair FileErrorText{"Error! The file cannot be written!", "错误！文件无法操作！"};
constexpr const char *ChannelsError = "SetCommDataByFrequencyError";
constexpr const char *SettingsError = "SetCommDataByOptionError";
} // namespace

Frm_AutoTest::Frm_AutoTest(ProgramData &data, QWidget *parent) : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("Frm_AutoTest"));
    // The language index picks which text of each TextPair is shown.
    const int language = m_data.language.index();
    DialogKit::ApplyLanguageFont(this, m_data.language);
    setWindowTitle(FormText.text(language));

    auto *items = new QGridLayout;
    for (int i = 0; i < ItemCount; ++i) {
        Check1[i] = new QCheckBox(ItemTexts[i].text(language), this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Any nonzero stored item starts checked.
        Check1[i]->setChecked(m_data.exportItems()[i] != 0);
        // Three boxes to a row: i / 3 gives the row and i % 3 the column, so the twelve boxes fill
        // four rows.
        items->addWidget(Check1[i], i / 3, i % 3);
    }
    Command1 = new QPushButton(ExportText.text(language), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(CancelText.text(language), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &Frm_AutoTest::onExport);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(items);
    main->addSpacing(8);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The default provider; tests or callers can swap it out through setFileNameProvider.
    m_fileName = [this] { return askFileName(); };
}

bool Frm_AutoTest::available(const ProgramData &data) {
    return data.testMode;
}

int Frm_AutoTest::exec() {
    if (!available(m_data))
        return QDialog::Rejected;
    return QDialog::exec();
}

void Frm_AutoTest::setFileNameProvider(std::function<QString()> provider) {
    m_fileName = std::move(provider);
}

QString Frm_AutoTest::askFileName() {
    const int language = m_data.language.index();
    QFileDialog dialog(this, windowTitle());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FilterText.text(language) + QStringLiteral(" (*.EPM)"));
    dialog.setDefaultSuffix(QStringLiteral("EPM"));
    // An empty path means the dialog was cancelled or nothing was chosen, and onExport then
    // exports nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void Frm_AutoTest::storeItems() {
    ProgramData::ExportItems items{};
    for (int i = 0; i < ItemCount; ++i)
        items[i] = Check1[i]->isChecked() ? 1 : 0;
    m_data.SetExportItems(items);
}

void Frm_AutoTest::onExport() {
    storeItems();
    // A missing provider is treated like a cancelled save dialog.
    const QString path = m_fileName ? m_fileName() : QString();
    if (path.isEmpty())
        return; // the user cancelled the save dialog: nothing to report
    exportTo(path);
}

bool Frm_AutoTest::exportTo(const QString &path) {
    // Stored again here so callers of exportTo who skip onExport also record the choice.
    storeItems();
    const Language &lang = m_data.language;
    const auto showError = [this, &lang](const QString &text) {
        ShowMessageBox(this, lang, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok,
                       QString(), windowTitle());
    };
    ProductionExport production(m_data.exportItems(), lang.LoadText(TextOff));
    // The image is encoded first; on a failure an error is shown and no file is written.
    switch (production.run(m_data.channels, m_data.option(), m_data.image)) {
    case ProductionExport::Result::Ok:
        break;
    // A half-encoded image must not reach the factory's equipment as if it were complete.
    case ProductionExport::Result::ChannelsFailed:
        showError(QString::fromLatin1(ChannelsError));
        return false;
    case ProductionExport::Result::SettingsFailed:
        showError(QString::fromLatin1(SettingsError));
        return false;
    }
    // The file is written only after both encodings succeed.
    if (!production.writeFile(path, m_data.image)) {
        showError(FileErrorText.text(lang.index()));
        return false;
    }
    // Closes only on success; after any error the dialog stays open so the export can be tried
    // again.
    accept();
    return true;
}
