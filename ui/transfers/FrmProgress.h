#pragma once

#include <QDialog>
#include <functional>

class Language;
class QLabel;
class QProgressBar;
class QPushButton;

// The modal progress of a read or a write. Showing it starts the transfer (the starter runs
// once the dialog is up, so a transfer that ends at once can close it); only the end of the
// transfer closes it. Cancel, Escape and the window's close button ask to stop the transfer
// (cancelRequested); the dialog stays until the transfer has ended.
class FrmProgress : public QDialog {
    Q_OBJECT
public:
    // The transfer it shows (its caption).
    enum class Kind { Read, Write };
    // `starter` runs once, after the dialog is shown.
    FrmProgress(Kind kind, int languageIndex, std::function<void()> starter,
                QWidget *parent = nullptr);

    void SetProgressValue(int percent);
    int value() const;
    // A write's read-back: shows the "Verifying" row with its own bar, from 0.
    void StartVerifying(const QString &caption);
    void SetVerifyValue(int percent);
    bool verifying() const;
    int verifyValue() const;
    // Ends the modal display; the transfer's end calls it.
    void Finish();
    void setCancelCaption(const QString &caption);
    // The transfer is being stopped: Cancel has done its part.
    void setStopping();

    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *VerifyLabel = nullptr;
    QProgressBar *VerifyBar = nullptr;
    QPushButton *CommandCancel = nullptr;

signals:
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_starter;
    bool m_finished = false;
};
