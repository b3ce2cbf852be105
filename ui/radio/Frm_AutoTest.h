#pragma once

#include <QDialog>
#include <array>
#include <functional>

class ProgramData;
class QCheckBox;
class QPushButton;

// The factory's production data export. Reachable only in factory test mode (the test-mode
// marker file found at start): offer its menu entry only when available(data) is true;
// exec() refuses to open otherwise.
//
// Use:   if (Frm_AutoTest::available(data)) { Frm_AutoTest dlg(data, this); dlg.exec(); }
//
// The twelve item boxes start from data.exportItems() and are kept there for the run.
// Export asks for an ".EPM" file name; a cancelled save dialog ends the export silently
// with the dialog still open. Otherwise the channels and settings are re-encoded into
// data.image (left in that state, as after a write) and the file is written; a failure
// shows a message and leaves the dialog open, a success closes it (Accepted).
class Frm_AutoTest : public QDialog {
    Q_OBJECT
public:
    static constexpr int ItemCount = 12;

    Frm_AutoTest(ProgramData &data, QWidget *parent = nullptr);

    static bool available(const ProgramData &data);
    int exec() override;

    // Where the export asks for the file name; empty means cancelled. A save dialog unless
    // replaced (tests and scripted use).
    void setFileNameProvider(std::function<QString()> provider);

    // The export into the given file, as the Export button runs it after the file dialog:
    // true when the file was written (the dialog then closes).
    bool exportTo(const QString &path);

    QCheckBox *check(int i) const { return Check1[i]; }
    QPushButton *exportButton() const { return Command1; }
    QPushButton *cancelButton() const { return Command2; }

private:
    void onExport();
    void storeItems();
    QString askFileName();

    ProgramData &m_data;
    std::function<QString()> m_fileName;
    std::array<QCheckBox *, ItemCount> Check1{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
};
