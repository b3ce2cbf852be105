/*
 * Builds the modal progress dialog for one read or write: a labelled percentage bar, a second bar
 * for a write's read-back that starts hidden, and a Cancel button. Showing the dialog schedules
 * the starter once on the event loop. The transfer then feeds SetProgressValue, StartVerifying and
 * SetVerifyValue, and ends with Finish, which marks the dialog done and closes it as Accepted.
 * Until Finish, reject turns Cancel, Escape and the close button into cancelRequested instead of
 * closing, and after setStopping it does nothing at all.
 */
#include "FrmProgress.h"

#include "Messages.h"
#include "Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmProgress::FrmProgress(Kind kind, int languageIndex, std::function<void()> starter,
                         QWidget *parent)
    : QDialog(parent), m_starter(std::move(starter)) {
    setObjectName(QStringLiteral("FrmProgress"));
    // CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
    // button appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    // The width is given in twips and converted to pixels for this widget.
    ProgressBar1->setMinimumWidth(Twips::ToPixels(5200, this));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Room for "100%" so the label does not move while the number grows.
    Label2->setMinimumWidth(Label2->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Label1 ends 10 twips left of Label2.
    auto *labels = new QHBoxLayout;
    // Zero spacing makes the added 10-twip gap the only space between the labels, and the stretch
    // pushes both labels to the right edge.
    labels->setSpacing(0);
    labels->addStretch(1);
    labels->addWidget(Label1);
    labels->addSpacing(Twips::ToPixels(10, this));
    labels->addWidget(Label2);
    CommandCancel = new QPushButton(tr("Cancel"), this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    CommandCancel->setAutoDefault(false);
    // Cancel goes through the overridden reject, so it can only ask for a stop and never closes
    // the dialog by itself.
    connect(CommandCancel, &QPushButton::clicked, this, &FrmProgress::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CommandCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(ProgressBar1);
    VerifyLabel = new QLabel(this);
    VerifyLabel->setObjectName(QStringLiteral("VerifyLabel"));
    VerifyBar = new QProgressBar(this);
    VerifyBar->setObjectName(QStringLiteral("VerifyBar"));
    VerifyBar->setRange(0, 100);
    VerifyBar->setTextVisible(false);
    layout->addWidget(VerifyLabel);
    layout->addWidget(VerifyBar);
    // verifying() reads this hidden state, so only StartVerifying makes the row count as shown.
    VerifyLabel->hide();
    VerifyBar->hide();
    layout->addLayout(buttons);
    // With a fixed size the dialog follows its layout, so it grows when the verify row appears and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(kind == Kind::Write ? Msg::WriteTitle.text(languageIndex)
                                       : Msg::ReadTitle.text(languageIndex));
    Label1->setText(Msg::ProgressLabel.text(languageIndex));
    // A listener hears the bars by what they measure; their values are announced as they
    // move.
    ProgressBar1->setAccessibleName(windowTitle());
    VerifyBar->setAccessibleName(windowTitle());
    SetProgressValue(0);
}

void FrmProgress::SetProgressValue(int percent) {
    // The bar is clamped to its range; for example, 120 sets the bar to 100.
    ProgressBar1->setValue(qBound(0, percent, 100));
    Label2->setText(QString::number(percent) + QLatin1Char('%'));
}

int FrmProgress::value() const {
    return ProgressBar1->value();
}

void FrmProgress::StartVerifying(const QString &caption) {
    VerifyLabel->setText(caption);
    // The read-back bar is announced by its caption rather than by the window title the
    // constructor gave it.
    VerifyBar->setAccessibleName(caption);
    VerifyBar->setValue(0);
    VerifyLabel->show();
    VerifyBar->show();
}

void FrmProgress::SetVerifyValue(int percent) {
    VerifyBar->setValue(qBound(0, percent, 100));
}

bool FrmProgress::verifying() const {
    // isHidden tests only the explicit hide, so the result is already true after StartVerifying
    // even before the dialog itself is on screen.
    return !VerifyBar->isHidden();
}

int FrmProgress::verifyValue() const {
    return VerifyBar->value();
}

void FrmProgress::Finish() {
    // m_finished is set before done(), so the reject that done() may reach closes the dialog, and
    // a starter still pending is skipped.
    m_finished = true;
    m_starter = nullptr;
    done(QDialog::Accepted);
}

void FrmProgress::setCancelCaption(const QString &caption) {
    // An empty caption keeps the translated "Cancel" text.
    if (!caption.isEmpty())
        CommandCancel->setText(caption);
}

void FrmProgress::setStopping() {
    CommandCancel->setEnabled(false);
}

void FrmProgress::reject() {
    // The dialog goes only with the transfer: closed earlier, it would leave the transfer
    // running unseen and the main window open to a second one.
    if (m_finished)
        QDialog::reject();
    else if (CommandCancel->isEnabled())
        emit cancelRequested();
}

void FrmProgress::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (m_starter) {
        // The zero-delay timer runs the starter once the modal loop is running, so a transfer that
        // ends at once can still call Finish and end exec. std::exchange clears the starter before
        // it runs, so a later show never runs it twice.
        QTimer::singleShot(0, this, [this] {
            if (auto start = std::exchange(m_starter, nullptr); start && !m_finished)
                start();
        });
    }
}
