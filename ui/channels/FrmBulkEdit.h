#pragma once

#include "ChannelTableEditor.h"

#include <QDialog>
#include <QStringList>
#include <array>

struct ChannelTexts;
class Language;
class QComboBox;
class QLabel;

// "Edit selected channels": one list per channel field, each starting at "(unchanged)". OK
// gives the values chosen (an unchanged field gives none); the caller applies them to the
// selected programmed channels as one change.
class FrmBulkEdit : public QDialog {
    Q_OBJECT
public:
    enum Field {
        Bandwidth,
        Power,
        BusyLock,
        TxBan,
        ScanAdd,
        Reverse,
        Net,
        RxToneType,
        RxToneValue,
        TxToneType,
        TxToneValue,
        SqlCon,
        FieldCount
    };

    // `heldBandwidths`: the `Bandwidth` values of the selected channels; one the editor's
    // list has no entry for (20 kHz) is offered too, so that it can be chosen for them all.
    FrmBulkEdit(const Language &language, const ChannelTexts &texts, int selectedCount,
                const QList<int> &heldBandwidths = {}, QWidget *parent = nullptr);

    ChannelTableEditor::BulkValues values() const;
    QComboBox *field(Field f) const { return m_fields[f]; }

private:
    void toneTypeChosen(Field type, Field value);

    const Language &m_language;
    QStringList m_bandwidthAll;
    std::array<QComboBox *, FieldCount> m_fields{};
};
