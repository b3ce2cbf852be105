/*
 * Shows an import's list of ChannelCsv entries as a read-only table with four columns. setEntries
 * swaps the whole list inside a model reset, and the view then asks data() only for the rows it
 * shows. Display and tooltip both get the same text. Refused rows also get a themed text colour.
 */
#include "CsvReportModel.h"

#include "Language.h"
#include "Theme.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>

namespace {
// These are text keys for LoadText. The first four are the column headers in Column order
// (headerData indexes them by section); the last three are the result words.
constexpr int LineKey = 6207;
constexpr int ColumnKey = 6208;
constexpr int ResultKey = 6209;
constexpr int ReasonKey = 6210;
constexpr int RefusedKey = 6211;
constexpr int ChangedKey = 6212;
constexpr int NoteKey = 6213;
} // namespace

CsvReportModel::CsvReportModel(const Language &language, QObject *parent)
    : QAbstractTableModel(parent), m_language(language) {}

// The reset makes every attached view drop what it cached and query the new rows from scratch.
void CsvReportModel::setEntries(std::vector<ChannelCsv::Entry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int CsvReportModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CsvReportModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CsvReportModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChannelCsv::Entry &e = m_entries[static_cast<std::size_t>(index.row())];
    // The foreground role is answered before the role filter, so a refused row is coloured in
    // every column, not just one.
    if (role == Qt::ForegroundRole && e.kind == ChannelCsv::Kind::Refused)
        return QBrush(Theme::RefusedText(QGuiApplication::palette()));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case LineColumn:
        return e.line;
    case CellColumn:
        return e.column;
    case ResultColumn:
        // Any kind other than Refused or Changed falls through to the note text.
        return m_language.LoadText(e.kind == ChannelCsv::Kind::Refused   ? RefusedKey
                                   : e.kind == ChannelCsv::Kind::Changed ? ChangedKey
                                                                         : NoteKey);
    case ReasonColumn:
        return ChannelCsv::ReasonText(m_language, e);
    default:
        return {};
    }
}

QVariant CsvReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display are left to the base class. A section outside
    // 0..ColumnCount-1 gets an empty value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr int keys[ColumnCount] = {LineKey, ColumnKey, ResultKey, ReasonKey};
    return section >= 0 && section < ColumnCount ? m_language.LoadText(keys[section]) : QVariant();
}
