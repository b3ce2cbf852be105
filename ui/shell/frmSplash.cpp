#include "frmSplash.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <cmath>

frmSplash::frmSplash(const QString &programDir, int languageIndex, const QString &description,
                     QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_description(description) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the main window's closing ends the program, also when the splash goes first.
    setAttribute(Qt::WA_QuitOnClose, false);
    QString picture;
    if (languageIndex == 1)
        picture = programDir + QStringLiteral("/StartE");
    else if (languageIndex == 2)
        picture = programDir + QStringLiteral("/StartC");
    if (!picture.isEmpty()) {
        // On a screen of more pixels per point the picture made for it is taken when it is
        // there ("StartE@2x.jpg", as Qt names such pictures) and shown at the size of the
        // plain one; otherwise the plain picture is stretched.
        for (int ratio = int(std::ceil(devicePixelRatioF())); ratio >= 1; --ratio) {
            const QString name = picture + (ratio > 1 ? QStringLiteral("@%1x.jpg").arg(ratio)
                                                      : QStringLiteral(".jpg"));
            if (QFile::exists(name) && m_picLogo.load(name) && !m_picLogo.isNull()) {
                m_picLogo.setDevicePixelRatio(ratio);
                m_hasPicture = true;
                break;
            }
        }
    }

    resize(m_hasPicture ? m_picLogo.deviceIndependentSize().toSize() : QSize(480, 280));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }

    Timer1.setSingleShot(true);
    Timer1.setInterval(DisplayMilliseconds);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1.start();
}

namespace {
// How many splash times an unpainted splash may wait for its picture to be seen.
constexpr int MaxTicksUnseen = 2;
} // namespace

void frmSplash::Timer1_Timer() {
    // The splash's time counts from its first paint: a slow display (X11 forwarding, a loaded
    // machine) can take longer than that to show it, and the first show runs the event loop
    // meanwhile. A tick before the paint starts the time again; a splash the display never
    // paints still ends, so that it cannot keep the main window away.
    if (!m_painted && isVisible() && m_ticksUnseen++ < MaxTicksUnseen) {
        Timer1.start();
        return;
    }
    Finish();
}

void frmSplash::setVisible(bool visible) {
    // The first show runs the event loop while the display takes the window on: a hand-over
    // asked for meanwhile (the time, a click) waits until the show is done, so that the
    // splash is not closed and deleted under its own show.
    m_showing = visible;
    QWidget::setVisible(visible);
    m_showing = false;
    if (visible && m_finishAsked)
        Finish();
}

void frmSplash::Finish() {
    if (m_done)
        return;
    if (m_showing) {
        m_finishAsked = true;
        return;
    }
    m_done = true;
    Timer1.stop();
    // The main window first, so that the program never stands without a window.
    emit finished();
    close();
}

void frmSplash::mousePressEvent(QMouseEvent *) {
    Finish();
}

void frmSplash::closeEvent(QCloseEvent *event) {
    // Closed from outside (the window manager): the program must still reach its main window.
    Finish();
    QWidget::closeEvent(event);
}

void frmSplash::paintEvent(QPaintEvent *) {
    if (!m_painted && !m_done) {
        m_painted = true;
        Timer1.start();
    }
    QPainter p(this);
    if (m_hasPicture) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_picLogo);
        return;
    }
    // Our own picture: a calm gradient, the program's name and what it is for.
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(24, 62, 120));
    bg.setColorAt(1, QColor(10, 28, 60));
    p.fillRect(rect(), bg);

    // A stylised hand-held radio on the left.
    const QRectF body(40, 100, 70, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 34));
    p.drawRoundedRect(body, 10, 10);
    p.drawRect(QRectF(body.left() + 12, body.top() - 50, 8, 54)); // antenna
    p.setBrush(QColor(120, 200, 120));
    p.drawRoundedRect(QRectF(body.left() + 10, body.top() + 16, 50, 26), 3, 3); // display
    p.setBrush(QColor(90, 90, 96));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QRectF(body.left() + 12 + c * 17, body.top() + 56 + r * 17, 11, 11));
    p.setPen(QPen(QColor(255, 255, 255, 160), 2));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const QRectF arc(body.left() + 16 - i * 14, body.top() - 50 - i * 14, i * 28, i * 28);
        p.drawArc(arc, 20 * 16, 50 * 16);
    }

    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(30);
    title.setBold(true);
    p.setFont(title);
    const QRectF text(140, 60, width() - 160, 70);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Talvora"));
    QFont sub = font();
    sub.setPointSize(11);
    p.setFont(sub);
    p.setPen(QColor(210, 225, 245));
    p.drawText(QRectF(142, 135, width() - 170, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               m_description);
    QFont small = font();
    small.setPointSize(9);
    p.setFont(small);
    p.setPen(QColor(170, 190, 220));
    p.drawText(QRectF(142, height() - 40, width() - 160, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("MZ-402T  400 - 489.995 MHz    %1")
                   .arg(QCoreApplication::applicationVersion()));
}
