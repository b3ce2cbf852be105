#pragma once

#include "ChannelTableEditor.h"

#include <QDialog>

class Language;
class QComboBox;
class QRadioButton;

// "Sort channels": the key (RX frequency, TX frequency, name, tone) and the direction.
class FrmSort : public QDialog {
    Q_OBJECT
public:
    explicit FrmSort(const Language &language, QWidget *parent = nullptr);

    ChannelTableEditor::SortKey key() const;
    bool ascending() const;
    QComboBox *keyList() const { return m_key; }
    QRadioButton *descendingButton() const { return m_descending; }

private:
    QComboBox *m_key = nullptr;
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
};
