/*
 * Runs the channel table's commands for insert, delete with gap closing, moving, bulk edit, sort
 * and find, wired to the window's menu actions. Each command first calls commit, which has the
 * grid store any open cell entry; if that refuses, the command stops. The change itself goes
 * through the data's editor, and the grid is then told which rows to select. Find keeps its text
 * in m_findText, so FindNext and FindPrevious repeat that search, and fall back to the dialog when
 * nothing has been searched yet.
 */
#include "ChannelCommands.h"

#include "ChannelGrid.h"
#include "ChannelModel.h"
#include "ChannelTableEditor.h"
#include "EditTexts.h"
#include "FrmBulkEdit.h"
#include "FrmFind.h"
#include "FrmSort.h"
#include "MessageBoxes.h"
#include "ProgramData.h"
#include "frmMain.h"

#include <QAction>
#include <QItemSelection>
#include <QItemSelectionModel>

ChannelCommands::ChannelCommands(ProgramData &data, ChannelGrid &grid, QWidget *window)
    : QObject(window), m_data(data), m_grid(grid), m_window(window) {}

void ChannelCommands::connectActions(const frmMain &window) {
    // Each action's object name is paired with its slot; a name for which the window has no action
    // is skipped.
    const std::pair<const char *, void (ChannelCommands::*)()> entries[] = {
        {"MnuCHInsert", &ChannelCommands::InsertChannel},
        {"MnuCHDeleteGap", &ChannelCommands::DeleteCloseGap},
        {"MnuCHMoveUp", &ChannelCommands::MoveUp},
        {"MnuCHMoveDown", &ChannelCommands::MoveDown},
        {"MnuCHBulkEdit", &ChannelCommands::BulkEdit},
        {"MnuCHSort", &ChannelCommands::Sort},
        {"MnuCHFind", &ChannelCommands::Find},
        {"MnuCHFindNext", &ChannelCommands::FindNext},
        {"MnuCHFindPrevious", &ChannelCommands::FindPrevious},
    };
    for (const auto &[name, slot] : entries)
        if (QAction *a = window.action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
}

// SaveOldGridData returns false only when a commit is already under way, and true otherwise, even
// with no editor open; so a command called during a commit does nothing.
bool ChannelCommands::commit() {
    return m_grid.SaveOldGridData();
}

void ChannelCommands::selectRows(const QList<int> &indexes) {
    if (indexes.isEmpty())
        return;
    // The first row goes through selectChannels so that it becomes the current cell and is
    // scrolled to. With more rows, the selection is then replaced by whole-row ranges for each
    // index, and those rows need not be adjacent.
    m_grid.selectChannels(indexes.front(), indexes.front());
    if (indexes.size() < 2)
        return;
    const ChannelModel *model = m_grid.channelModel();
    QItemSelection rows;
    for (int i : indexes)
        rows.select(model->index(i, 0), model->index(i, model->columnCount() - 1));
    m_grid.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void ChannelCommands::InsertChannel() {
    if (!commit())
        return;
    // Grid rows are 1-based, with 0 meaning no current cell. Grid row 5 gives channel 4; index 0
    // (the VFO) and -1 (no cell) both stop here.
    const int index = m_grid.currentGridRow() - 1;
    if (index < 1)
        return; // nothing goes before the VFO
    if (!m_data.editor().CanInsert(index)) {
        ShowMessageBox(m_window, m_data.language, QMessageBox::Information,
                       m_data.language.LoadText(EditText::InsertRefused));
        return;
    }
    m_data.editor().InsertChannel(index);
    m_grid.selectChannels(index, index);
}

void ChannelCommands::DeleteCloseGap() {
    if (!commit())
        return;
    const QList<int> rows = m_grid.selectedChannels();
    if (rows.isEmpty())
        return;
    if (m_data.editor().DeleteChannelsCloseGap(rows))
        m_grid.selectChannels(std::max(rows.front(), 1), std::max(rows.front(), 1));
}

void ChannelCommands::move(int delta) {
    if (!commit())
        return;
    QList<int> rows = m_grid.selectedChannels();
    if (!m_data.editor().MoveChannels(rows, delta))
        return;
    // The indexes shift with the channels so that the same channels stay selected: rows {3, 4}
    // moved up become {2, 3}.
    for (int &i : rows)
        i += delta;
    selectRows(rows);
}

void ChannelCommands::MoveUp() {
    move(-1);
}

void ChannelCommands::MoveDown() {
    move(1);
}

void ChannelCommands::BulkEdit() {
    if (!commit())
        return;
    const QList<int> rows = m_grid.selectedChannels();
    if (rows.isEmpty())
        return;
    QList<int> held;
    // Only programmed channels (Used == 1) give the dialog their bandwidth; empty channels in the
    // selection add nothing.
    for (int index : rows)
        if (m_data.channels[index].Used == 1)
            held.append(m_data.channels[index].Bandwidth);
    FrmBulkEdit dlg(m_data.language, m_grid.channelModel()->texts(), int(rows.size()), held,
                    m_window);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_data.editor().BulkEdit(rows, dlg.values());
}

void ChannelCommands::Sort() {
    if (!commit())
        return;
    FrmSort dlg(m_data.language, m_window);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_data.editor().SortChannels(dlg.key(), dlg.ascending());
}

void ChannelCommands::Find() {
    if (!commit())
        return;
    FrmFind dlg(m_data.language, m_findText, m_window);
    // Cancel or an empty text leaves the remembered search text as it was.
    if (dlg.exec() != QDialog::Accepted || dlg.text().isEmpty())
        return;
    m_findText = dlg.text();
    FindFrom(m_findText, true);
}

void ChannelCommands::FindNext() {
    if (m_findText.isEmpty()) {
        Find();
        return;
    }
    if (commit())
        FindFrom(m_findText, true);
}

void ChannelCommands::FindPrevious() {
    if (m_findText.isEmpty()) {
        Find();
        return;
    }
    if (commit())
        FindFrom(m_findText, false);
}

bool ChannelCommands::FindFrom(const QString &text, bool forward) {
    m_findText = text;
    const ChannelModel *model = m_grid.channelModel();
    const int rows = ChannelCount;
    // The search starts after the current channel (channel 0 if there is none) and wraps around
    // the table. Because step reaches rows, the current channel itself is checked last.
    const int start = std::max(m_grid.currentGridRow() - 1, 0);
    for (int step = 1; step <= rows; ++step) {
        // The double modulo keeps a backward index in range: start 0 at step 1 gives -1, which
        // maps to rows - 1.
        const int index = ((forward ? start + step : start - step) % rows + rows) % rows;
        if (m_data.channels[index].Used != 1)
            continue;
        // Only the name and the two frequency columns are searched, matched case-insensitively
        // against their shown text.
        for (int column : {ChannelGrid::ColName, ChannelGrid::ColRxFreq, ChannelGrid::ColTxFreq}) {
            if (model->CellText(index, column).contains(text, Qt::CaseInsensitive)) {
                m_grid.selectChannels(index, index);
                return true;
            }
        }
    }
    emit m_grid.statusMessage(m_data.language.LoadText(EditText::FindNoMatch).arg(text));
    return false;
}
