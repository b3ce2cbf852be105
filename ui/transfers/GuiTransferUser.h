#pragma once

#include "TransferUser.h"

class RadioCommands;

// The user side of the main window's transfers: message boxes, the Retry dialog, the
// password prompt and the progress dialog.
class GuiTransferUser : public TransferUser {
public:
    explicit GuiTransferUser(RadioCommands &commands) : m_commands(commands) {}

    void showMessage(TransferMessage message, const TransferReport &report) override;
    void askRetry(const TransferReport &report) override;
    void askPassword(const QString &current) override;
    bool progressVisible() const override;
    void setProgress(int percent) override;
    void verifyStarted() override;
    void setVerifyProgress(int percent) override;
    void transferEnded(const TransferReport &report) override;

private:
    RadioCommands &m_commands;
};
