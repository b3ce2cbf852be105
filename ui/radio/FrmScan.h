#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class ProgramData;
class QComboBox;
class QLabel;
class QPushButton;

// The scan settings: the nine ScanInfo bytes of OptionData (scan mode, priority mode and
// channels, revert channel, back-scan times, resume delays).
//
// Use:   FrmScan dlg(data, this); if (dlg.exec() == QDialog::Accepted && dlg.changed()) ...
//
// The dialog edits a private copy of the nine bytes; OK stores the copy in
// data.option().ScanInfo, Cancel (or Escape) leaves OptionData untouched. A revert channel
// the stored priority mode does not offer is shown, and stored on OK, as the first offered
// entry. Which channels are scanned is the channel editor's business, not this dialog's.
class FrmScan : public QDialog {
    Q_OBJECT
public:
    static constexpr int ComboCount = 11;
    using ScanBytes = std::array<std::uint8_t, 9>;

    FrmScan(ProgramData &data, QWidget *parent = nullptr);

    // After OK: whether the scan bytes now differ from those the dialog opened with.
    bool changed() const { return m_changed; }

    // Combo1(i) for i = 0, 1, 2, 4, 6..10; the hidden 3 and 5 do not exist (null).
    QComboBox *combo(int i) const { return Combo1[i]; }
    QLabel *label(int i) const { return Label1[i]; }
    QPushButton *okButton() const { return CommandOK; }
    QPushButton *cancelButton() const { return CommandCancel; }
    const ScanBytes &scanCopy() const { return m_scan; }
    // The eight revert choices; the revert list offers a subset by priority mode.
    const QStringList &revertMasterTable() const { return m_master; }

private:
    enum Byte { ScanModeSel, PriorityMode, PriorityCh1, PriorityCh2, RevertChannel };

    void buildForm();
    void setCaptions();
    void fillLists();
    void showData();
    void buildRevertList();
    void applyScanModeRule();
    void enable(int from, int to, bool on);
    void onScanModeChanged();
    void onPriorityModeChanged();
    void onRevertChanged();
    void selectRevert(int masterPosition);
    int selectedRevert() const;
    void commit();

    ProgramData &m_data;
    ScanBytes m_opened{};
    ScanBytes m_scan{};
    QStringList m_master;
    bool m_showing = true; // selections made while showing run their handling by hand
    bool m_changed = false;

    std::array<QComboBox *, ComboCount> Combo1{};
    std::array<QLabel *, ComboCount> Label1{};
    QPushButton *CommandOK = nullptr;
    QPushButton *CommandCancel = nullptr;
};
