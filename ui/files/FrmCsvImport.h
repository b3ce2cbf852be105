#pragma once

#include "ChannelCsv.h"
#include "ChannelCsvImport.h"

#include <QDialog>

class CsvReportModel;
class Language;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTableView;

// Asks how the rows of a channel list go into the channels (replace all, by Location, into
// the empty channels) and shows, for the choice made, every refused or changed row before
// anything is applied. The dialog itself changes no data: OK hands back the plan, Cancel
// drops it.
class FrmCsvImport : public QDialog {
    Q_OBJECT
public:
    FrmCsvImport(const Language &language, const ChannelTable &current, ChannelCsv::ReadResult read,
                 QWidget *parent = nullptr);

    ChannelCsvImport::Mode mode() const { return m_mode; }
    void setMode(ChannelCsvImport::Mode mode);
    const ChannelCsvImport::Plan &plan() const { return m_plan; }

    QTableView *reportView() const { return m_view; }
    QPushButton *okButton() const { return m_ok; }

private:
    void rebuild();

    const Language &m_language;
    const ChannelTable &m_current;
    ChannelCsv::ReadResult m_read;
    ChannelCsvImport::Mode m_mode = ChannelCsvImport::Mode::Merge;
    ChannelCsvImport::Plan m_plan;
    QButtonGroup *m_modes = nullptr;
    QLabel *m_summary = nullptr;
    QTableView *m_view = nullptr;
    CsvReportModel *m_model = nullptr;
    QPushButton *m_ok = nullptr;
};
