#pragma once

#include <QDialog>

class Language;
class QLineEdit;

// "Find channel": the text to look for in the channel names and frequencies.
class FrmFind : public QDialog {
    Q_OBJECT
public:
    FrmFind(const Language &language, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    QLineEdit *textBox() const { return m_text; }

private:
    QLineEdit *m_text = nullptr;
};
