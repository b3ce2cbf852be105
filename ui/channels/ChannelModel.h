#pragma once

#include "ChannelField.h"
#include "ChannelTexts.h"

#include <QAbstractTableModel>
#include <array>
#include <optional>

class ProgramData;

// The channel table as the grid shows it. Model row = channel-table index (0 = VFO,
// 1..199); model column = grid column - 1 (0 receive frequency .. 12 squelch mode, 13 the
// empty filler). The header row is the horizontal header, the row labels ("VFO", 1..199)
// the vertical header. Nothing is cached: every cell is rendered from the record when asked.
class ChannelModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Rows = 200;
    static constexpr int Columns = 14;

    // The grid's one table from its data columns to the channel's fields: grid column c
    // (model column c - 1) shows ColumnFields[c - 1]; the label and filler columns show none.
    static constexpr std::array<ChannelField, 13> ColumnFields{
        ChannelField::RxFreq,    ChannelField::TxFreq,  ChannelField::Name,
        ChannelField::Bandwidth, ChannelField::Power,   ChannelField::BusyLock,
        ChannelField::TxBan,     ChannelField::ScanAdd, ChannelField::Reverse,
        ChannelField::Net,       ChannelField::RxTone,  ChannelField::TxTone,
        ChannelField::SqlCon};
    static constexpr std::optional<ChannelField> FieldAt(int gridColumn) {
        if (gridColumn < 1 || gridColumn > static_cast<int>(ColumnFields.size()))
            return std::nullopt;
        return ColumnFields[static_cast<std::size_t>(gridColumn - 1)];
    }
    static constexpr int GridColumnOf(ChannelField field) {
        for (std::size_t c = 0; c < ColumnFields.size(); ++c)
            if (ColumnFields[c] == field)
                return static_cast<int>(c) + 1;
        return 0;
    }

    explicit ChannelModel(ProgramData &data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The text of a cell by channel-table index and grid column (1..14); the label for
    // column 0.
    QString CellText(int index, int gridColumn) const;
    static QString RowLabel(int index);

    // What a screen reader announces for a cell: the row ("VFO", "Channel 12"), the column's
    // caption and the value; a channel that is not programmed says so instead of a value.
    QString AccessibleCellText(int index, int gridColumn) const;

    // A row of a channel that is not programmed: no cell of it has text.
    bool RowIsBlank(int index) const;

    const ChannelTexts &texts() const { return m_texts; }
    // Reads header and list texts from the current language file and redraws everything.
    void LoadTexts();
    // Redraw notifications.
    void RecordChanged(int index);
    void AllChanged();

    // Grid column widths in twips (0..13; the filler takes what is left).
    static int ColumnWidthTwips(int gridColumn);
    static constexpr int HeaderHeightTwips = 500;
    static constexpr int RowHeightTwips = 285;
    static constexpr int FixedColumnsTwips = 16000;

private:
    void loadAccessibleTexts();

    ProgramData &m_data;
    ChannelTexts m_texts;
    QString m_channelNumber;
    QString m_emptyChannel;
    QString m_blankCell;
};
