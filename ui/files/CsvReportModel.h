#pragma once

#include "ChannelCsv.h"

#include <QAbstractTableModel>
#include <vector>

class Language;

// The report of a channel-list import as a table: line, column, result, reason. A file of
// ten thousand bad rows gives ten thousand entries; the view asks only for those it shows.
class CsvReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LineColumn, CellColumn, ResultColumn, ReasonColumn, ColumnCount };

    CsvReportModel(const Language &language, QObject *parent = nullptr);

    void setEntries(std::vector<ChannelCsv::Entry> entries);
    const std::vector<ChannelCsv::Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const Language &m_language;
    std::vector<ChannelCsv::Entry> m_entries;
};
