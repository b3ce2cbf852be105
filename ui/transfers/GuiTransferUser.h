#pragma once

#include "TransferUser.h"

class frmMain;

// The user side of the main window's transfers: message boxes, the Retry dialog, the
// password prompt and the progress dialog.
class GuiTransferUser : public TransferUser {
public:
    explicit GuiTransferUser(frmMain &window) : m_window(window) {}

    void showMessage(TransferMessage message, const TransferReport &report) override;
    void askRetry(const TransferReport &report) override;
    void askPassword(const QString &current) override;
    bool progressVisible() const override;
    void setProgress(int percent) override;
    void verifyStarted() override;
    void setVerifyProgress(int percent) override;
    void transferEnded(const TransferReport &report) override;

private:
    frmMain &m_window;
};
