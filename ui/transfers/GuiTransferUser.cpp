/*
 * Carries the transfer engine's requests to the user of the main window. Messages appear in modal
 * boxes that sit over the progress dialog while it is visible. The Retry and password questions
 * are deferred to the event loop and answered back into the engine. Progress and read-back values
 * go to the RadioCommands' current progress dialog when there is one. The end of a transfer goes
 * to RadioCommands first, and a successful dealer read then opens FrmEMG.
 */
#include "GuiTransferUser.h"

#include "FrmProgress.h"
#include "MessageBoxes.h"
#include "ProgramData.h"
#include "RadioCommands.h"
#include "SafeTextKeys.h"
#include "TransferEngine.h"
#include "TransferMessages.h"

#include "FrmEMG.h"
#include "FrmPassWord.h"

#include <QMessageBox>
#include <QTimer>

namespace {
QMessageBox::Icon BoxIcon(TransferUser::Icon icon) {
    switch (icon) {
    case TransferUser::Icon::Information:
        return QMessageBox::Information;
    case TransferUser::Icon::Question:
        return QMessageBox::Question;
    case TransferUser::Icon::Exclamation:
        return QMessageBox::Warning;
    case TransferUser::Icon::Critical:
        return QMessageBox::Critical;
    case TransferUser::Icon::None:
        break;
    }
    // Icon::None, and any value not listed, gets no icon.
    return QMessageBox::NoIcon;
}

// Over the progress dialog while it shows, so the message is not hidden behind it.
QWidget *Owner(const RadioCommands &commands) {
    if (FrmProgress *p = commands.progressDialog(); p && p->isVisible())
        return p;
    return commands.window();
}
} // namespace

void GuiTransferUser::showMessage(TransferMessage message, const TransferReport &report) {
    const auto shown = TransferMessages::Compose(message, report, m_commands.data().language);
    // Compose may yield nothing for a message; then no box appears.
    if (!shown)
        return;
    ShowMessageBox(Owner(m_commands), m_commands.data().language, BoxIcon(shown->icon), shown->text,
                   QMessageBox::Ok, QMessageBox::Ok, QStringLiteral("TransferMessage"));
}

// The questions are put to the user from the event loop, once the engine has returned to
// it and waits for the answer.
void GuiTransferUser::askRetry(const TransferReport &report) {
    // The text is composed now, while the report is valid; the deferred call keeps only the text.
    const QString text = TransferMessages::RetryQuestion(report, m_commands.data().language);
    // With m_commands as the context object, the call is dropped if RadioCommands is gone before
    // the timer fires.
    QTimer::singleShot(0, &m_commands, [this, text] {
        TransferEngine &engine = m_commands.engine();
        // Checked again when the call runs: if the engine no longer waits for this answer, because
        // it stopped or ended meanwhile, nothing is asked.
        if (engine.question() != TransferEngine::Question::Retry)
            return;
        const bool retry =
            ShowMessageBox(Owner(m_commands), m_commands.data().language, QMessageBox::Warning,
                           text, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
                           QStringLiteral("RetryDialog")) == QMessageBox::Retry;
        // Any answer other than Retry is sent to the engine as false.
        engine.answerRetry(retry);
    });
}

void GuiTransferUser::askPassword(const QString &) {
    QTimer::singleShot(0, &m_commands, [this] {
        TransferEngine &engine = m_commands.engine();
        if (engine.question() != TransferEngine::Question::Password)
            return;
        // The dialog shows, and on OK replaces, the password entered so far in this run.
        engine.answerPassword(FrmPassWord::ask(m_commands.data(), Owner(m_commands)));
    });
}

bool GuiTransferUser::progressVisible() const {
    const FrmProgress *p = m_commands.progressDialog();
    return p && p->isVisible();
}

void GuiTransferUser::setProgress(int percent) {
    // Without a progress dialog, as for the dealer information, the value is dropped.
    if (FrmProgress *p = m_commands.progressDialog())
        p->SetProgressValue(percent);
}

void GuiTransferUser::verifyStarted() {
    if (FrmProgress *p = m_commands.progressDialog())
        p->StartVerifying(m_commands.data().language.LoadText(SafeText::Verifying));
}

void GuiTransferUser::setVerifyProgress(int percent) {
    if (FrmProgress *p = m_commands.progressDialog())
        p->SetVerifyValue(percent);
}

void GuiTransferUser::transferEnded(const TransferReport &report) {
    // Status and progress are handled first; the dealer dialog below is modal and holds this call
    // until it closes.
    m_commands.transferEnded(report);
    if (report.succeeded() && report.mode == TransferMode::DealerRead) {
        FrmEMG dlg(m_commands.data(), m_commands.window());
        dlg.exec();
    }
}
