#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The start-up picture. It hands over to the main window by itself two seconds after it was
// first painted, or at once when clicked or closed: finished() fires exactly once.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // languageIndex 1 shows "StartE.jpg", 2 "StartC.jpg" from the program folder (at a
    // device pixel ratio of 2 "StartE@2x.jpg" when it is there); when the picture is missing
    // the splash draws its own.
    frmSplash(const QString &programDir, int languageIndex, const QString &description,
              QWidget *parent = nullptr);

    static constexpr int DisplayMilliseconds = 2000;
    QTimer Timer1;
    bool hasPicture() const { return m_hasPicture; }

signals:
    void finished();

public slots:
    void Finish();

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1_Timer();

    QPixmap m_picLogo;
    bool m_hasPicture = false;
    bool m_done = false;
    bool m_painted = false;
    bool m_showing = false;
    bool m_finishAsked = false;
    int m_ticksUnseen = 0;
    QString m_description;
};
