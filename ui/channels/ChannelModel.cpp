/*
 * Serves the channel table of ProgramData to a Qt view, rendering each cell from its record
 * whenever it is asked for. data and headerData shift model columns up by one to grid columns, so
 * CellText and AccessibleCellText take grid columns, where 0 is the row label and 14 the filler.
 * The texts come from the current language. After a language switch LoadTexts reloads them and
 * signals every header and cell as changed. Callers report edited records through RecordChanged or
 * AllChanged so that the view redraws.
 */
#include "ChannelModel.h"

#include "AccessTexts.h"
#include "ChannelTableEditor.h"
#include "DifferenceTexts.h"
#include "ProgramData.h"
#include "TextHelpers.h"
#include "Theme.h"

#include <QGuiApplication>

ChannelModel::ChannelModel(ProgramData &data, QObject *parent)
    : QAbstractTableModel(parent), m_data(data) {
    m_texts.Load(m_data.language);
    // The screen-reader phrases are read once here and again in LoadTexts, not on each request.
    loadAccessibleTexts();
}

void ChannelModel::loadAccessibleTexts() {
    const Language &lang = m_data.language;
    m_channelNumber = lang.LoadText(AccessText::ChannelNumber);
    m_emptyChannel = lang.LoadText(AccessText::EmptyChannel);
    m_blankCell = lang.LoadText(AccessText::BlankCell);
}

int ChannelModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Rows;
}

int ChannelModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Columns;
}

int ChannelModel::ColumnWidthTwips(int gridColumn) {
    // Column 0 is the row label; the fourteen widths add up to 16000, the value of
    // FixedColumnsTwips.
    static constexpr int widths[14] = {600,  1500, 1500, 1000, 1000, 1000, 1000,
                                       1000, 1000, 1000, 1000, 1500, 1500, 1400};
    // Any column outside 0..13, the filler included, gets 0.
    return gridColumn >= 0 && gridColumn < 14 ? widths[gridColumn] : 0;
}

QString ChannelModel::RowLabel(int index) {
    return index == 0 ? QStringLiteral("VFO") : QString::number(index);
}

bool ChannelModel::RowIsBlank(int index) const {
    // An index outside the table counts as not blank.
    return index >= 0 && index < Rows && m_data.channels[index].Used != 1;
}

QString ChannelModel::CellText(int index, int gridColumn) const {
    if (index < 0 || index >= Rows)
        return QString();
    // The label shows even on a row that is not programmed, whose other cells are all empty.
    if (gridColumn == 0)
        return RowLabel(index);
    const FreData &r = m_data.channels[index];
    if (r.Used != 1)
        return QString();
    const std::optional<ChannelField> field = FieldAt(gridColumn);
    if (!field)
        return QString();
    switch (*field) {
    case ChannelField::RxFreq:
    case ChannelField::TxFreq:
    case ChannelField::Name:
        // What an entry starts from, so that confirming it unchanged is seen as unchanged.
        return ChannelTableEditor::EntryText(r, *field);
    default:
        // The lists' and tones' texts are the ones compare and the listings show.
        return DifferenceTexts::CellText(r, *field, m_texts);
    }
}

QString ChannelModel::AccessibleCellText(int index, int gridColumn) const {
    if (index < 0 || index >= Rows)
        return QString();
    // Row 0 is spoken as its label; any other row puts its index into the channel-number phrase.
    const QString row = index == 0 ? RowLabel(0) : m_channelNumber.arg(index);
    // Column 0 and the filler (14) give the row alone, with no caption or value.
    if (gridColumn <= 0 || gridColumn > Columns - 1)
        return row;
    // A two-line caption is one phrase to a listener.
    const QString caption = m_texts.headers[gridColumn].simplified();
    QString value;
    // A channel that is not programmed speaks the empty-channel phrase in every data column; a
    // programmed cell with no text, such as an empty name, speaks the blank-cell phrase.
    if (m_data.channels[index].Used != 1)
        value = m_emptyChannel;
    else
        value = CellText(index, gridColumn);
    if (value.isEmpty())
        value = m_blankCell;
    return row + QStringLiteral(", ") + caption + QStringLiteral(", ") + value;
}

QVariant ChannelModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Model column c is grid column c + 1, so model column 0 shows the receive frequency.
        return CellText(index.row(), index.column() + 1);
    case Qt::AccessibleTextRole:
        return AccessibleCellText(index.row(), index.column() + 1);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        // Grid rows 2, 4, ... (channels 1, 3, ...) are tinted to guide the eye across.
        if (index.row() % 2 == 1)
            return Theme::AlternateRow(QGuiApplication::palette());
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ChannelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= Columns)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            // The header texts are indexed by grid column, so section 0 takes headers[1];
            // headers[0] belongs to the label column.
            return m_texts.headers[section + 1];
        case Qt::AccessibleTextRole:
            // A screen reader gets the caption on one line.
            return m_texts.headers[section + 1].simplified();
        case Qt::ForegroundRole:
            return Theme::HeaderText(QGuiApplication::palette());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default:
            return QVariant();
        }
    }
    if (section < 0 || section >= Rows)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return RowLabel(section);
    case Qt::ForegroundRole:
        return Theme::RowLabelText(QGuiApplication::palette());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return QVariant();
    }
}

Qt::ItemFlags ChannelModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Editing runs through the grid's own cell editors, never through the view's delegate.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ChannelModel::LoadTexts() {
    m_texts.Load(m_data.language);
    loadAccessibleTexts();
    // Both headers are signalled because their texts came from the language just loaded, not only
    // the cells.
    emit headerDataChanged(Qt::Horizontal, 0, Columns - 1);
    emit headerDataChanged(Qt::Vertical, 0, Rows - 1);
    AllChanged();
}

void ChannelModel::RecordChanged(int index) {
    if (index < 0 || index >= Rows)
        return;
    // Covers all 14 model columns of the one row and names only DisplayRole as changed.
    emit dataChanged(this->index(index, 0), this->index(index, Columns - 1), {Qt::DisplayRole});
}

void ChannelModel::AllChanged() {
    emit dataChanged(index(0, 0), index(Rows - 1, Columns - 1), {Qt::DisplayRole});
}
