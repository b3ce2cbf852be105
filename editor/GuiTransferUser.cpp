/*
 * Connects the transfer layer's user callbacks to Qt dialogs on the main window: messages, retry
 * questions, password entry, progress updates and the end-of-transfer hand-off. Every dialog gets
 * its parent from Owner(), which picks the visible progress dialog when there is one, so prompts
 * raised during a transfer appear above it. The password and post-read dialogs are built in only
 * when their headers exist; without them a plain password input box is used and nothing follows a
 * read.
 */
#include "GuiTransferUser.h"

#include "FormTexts.h"
#include "FrmProgress.h"
#include "ProgramData.h"
#include "frmMain.h"

#if __has_include("FrmPassWord.h")
#include "FrmPassWord.h"
#endif
#if __has_include("FrmEMG.h")
#include "FrmEMG.h"
#endif

#include <QInputDialog>
#include <QMessageBox>

namespace {
// Maps the transfer icon onto a message box icon; None falls through to NoIcon.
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
    return QMessageBox::NoIcon;
}

// Over the progress dialog while it shows, so the message is not hidden behind it.
QWidget *Owner(frmMain &window) {
    if (FrmProgress *p = window.progressDialog(); p && p->isVisible())
        return p;
    return &window;
}
} // namespace

// The box uses the language's OK and Cancel texts and blocks until the user closes it.
void GuiTransferUser::showMessage(const QString &text, Icon icon) {
    QMessageBox box(BoxIcon(icon), QStringLiteral("Talvora"), text, QMessageBox::Ok,
                    Owner(m_window));
    box.setObjectName(QStringLiteral("TransferMessage"));
    SetOkCancelTexts(&box, m_window.data().language);
    box.exec();
}

// Returns true only for Retry; Cancel or closing the box means no retry, and Enter picks Retry as
// the default.
bool GuiTransferUser::askRetry(const QString &text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Talvora"), text,
                    QMessageBox::Retry | QMessageBox::Cancel, Owner(m_window));
    box.setObjectName(QStringLiteral("RetryDialog"));
    box.setDefaultButton(QMessageBox::Retry);
    return box.exec() == QMessageBox::Retry;
}

std::optional<QString> GuiTransferUser::askPassword(const QString &current) {
#if __has_include("FrmPassWord.h")
    ProgramData &data = m_window.data();
    // The password dialog reads and writes data.enteredPassword, so the caller's value is put
    // there first and the previous value is restored on cancel.
    const QString before = data.enteredPassword;
    data.enteredPassword = current;
    FrmPassWord dlg(data, Owner(m_window));
    if (dlg.exec() != QDialog::Accepted) {
        data.enteredPassword = before;
        return std::nullopt;
    }
    return data.enteredPassword;
#else
    bool ok = false;
    const QString text = QInputDialog::getText(Owner(m_window), QStringLiteral("Talvora"),
                                               QString(), QLineEdit::Password, current, &ok);
    if (!ok)
        return std::nullopt;
    // Keeps at most the first four characters typed.
    return text.left(4);
#endif
}

// False when the window has no progress dialog at all.
bool GuiTransferUser::progressVisible() const {
    const FrmProgress *p = m_window.progressDialog();
    return p && p->isVisible();
}

// Does nothing when the window has no progress dialog.
void GuiTransferUser::setProgress(int percent) {
    if (FrmProgress *p = m_window.progressDialog())
        p->SetProgressValue(percent);
}

void GuiTransferUser::transferEnded(int mode, bool success) {
    // The main window's own handling runs first; only a successful dealer read then opens the
    // post-read dialog modally.
    m_window.transferEnded(mode, success);
#if __has_include("FrmEMG.h")
    if (success && mode == DealerReadMode) {
        FrmEMG dlg(m_window.data(), &m_window);
        dlg.exec();
    }
#endif
}
