#pragma once

#include "ChannelModel.h"

#include <QTableView>
#include <array>

class ProgramData;
class ChannelTableEditor;
class CellTextBox;
class CellListBox;

// The channel grid of the main window (`MSFlexGrid1`) with its in-cell editors and the
// channel clipboard commands.
//
// Numbering: the public API speaks in grid rows and columns as the user sees them:
//   grid row 0 is the header row, grid row r (1..200) shows channel-table index r - 1
//   (row 1 = VFO, row 200 = channel 199); grid column 0 is the label column, 1..13 the
//   data columns, 14 the empty filler column. In Qt terms the header row is the
//   horizontal header, the label column the vertical header, and model row/column =
//   grid row/column - 1 (so a model row is a channel-table index).
//
// The grid never holds data of its own: it renders straight from ProgramData::channels.
// Every change of the channel table made here goes through the data's ChannelTableEditor; after
// each change dataEdited() is emitted so that the window can refresh title and modified
// state.
//
// Rows are selected with the row labels, Shift and Ctrl, and Shift+arrows. The clipboard
// commands act on the selected rows; with one row selected (or none) they act on the current
// row exactly as they always have.
//
// Focus protocol: an open cell editor is committed when the grid gets the focus back
// (clicking any cell, Enter or Tab in an editor), or when a command calls SaveOldGridData();
// Escape abandons it. While the grid scrolls, the open editor moves with its cell (also out
// of sight) and keeps its entry until it is committed.
// The channel commands (Cut/Copy/Paste/Delete) are enabled only while the grid itself has
// the focus; channelEditEnabledChanged() reports every change. Opening a menu does not
// count as losing the focus, so the commands stay usable from the menu.
class ChannelGrid : public QTableView {
    Q_OBJECT
public:
    // Grid columns (the model column is one less), as the model's table of fields places them.
    enum Column : int {
        ColLabel = 0,
        ColRxFreq = ChannelModel::GridColumnOf(ChannelField::RxFreq),
        ColTxFreq = ChannelModel::GridColumnOf(ChannelField::TxFreq),
        ColName = ChannelModel::GridColumnOf(ChannelField::Name),
        ColBandwidth = ChannelModel::GridColumnOf(ChannelField::Bandwidth),
        ColPower = ChannelModel::GridColumnOf(ChannelField::Power),
        ColBusyLock = ChannelModel::GridColumnOf(ChannelField::BusyLock),
        ColTxBan = ChannelModel::GridColumnOf(ChannelField::TxBan),
        ColScanAdd = ChannelModel::GridColumnOf(ChannelField::ScanAdd),
        ColReverse = ChannelModel::GridColumnOf(ChannelField::Reverse),
        ColNet = ChannelModel::GridColumnOf(ChannelField::Net),
        ColRxTone = ChannelModel::GridColumnOf(ChannelField::RxTone),
        ColTxTone = ChannelModel::GridColumnOf(ChannelField::TxTone),
        ColSqlCon = ChannelModel::GridColumnOf(ChannelField::SqlCon),
        ColFiller = 14,
        GridColumns = 15
    };
    static constexpr int GridRows = 201;

    // Builds the columns over the channel table as it is, in the current language (what
    // ShowListByData() gives). `data` must outlive the grid.
    explicit ChannelGrid(ProgramData &data, QWidget *parent = nullptr);
    ~ChannelGrid() override;

    QRect visualRect(const QModelIndex &index) const override;

    // Rebuilds everything from the channel table: list and header texts from the current
    // language file, row labels, every row. Call after the channel table was replaced
    // wholesale (read from the radio, Open, New). An open cell editor belongs to the old
    // data and is abandoned, not committed. (The window title is the window's business;
    // see frmMain::MainWindowTitle().)
    void ShowListByData();

    // After a language switch: commits a pending edit, then ShowListByData().
    void ReloadTexts();

    // Redraws the row of channel-table index `index` (0..199).
    void ShowCH_Data(int index);
    void ShowAll_CH_Data();

    // Commits the open cell editor, if any, into the channel table, hides it and redraws its
    // row. Call first thing in New, Open, Save, Save As, Print, Model, Read and Write. May
    // show the out-of-band warning (modal). Returns false only when called while another
    // commit is still running (from inside its warning box); the caller should then not go
    // on. Returns true otherwise, including when nothing was open.
    bool SaveOldGridData();

    // Opens the editor for the current cell (what double-click and Enter do).
    void OpenCellEditor();
    // Hides every cell editor without committing.
    void HideCellEditors();
    // True while a cell editor is shown.
    bool isEditorOpen() const;

    // Grid row/column of the last opened editor (0 = none yet).
    int EditRow() const { return m_editRow; }
    int EditCol() const { return m_editCol; }
    // Rows of channels that are not programmed are painted as their tinted cells in one pass
    // (the default) rather than cell by cell through the delegate; the picture is the same,
    // which the tests check by painting both ways.
    void setBlankRowsInOnePass(bool on) { m_blankRowsInOnePass = on; }

    // Data rows that fit fully in the visible area.
    int VisibleRows() const;

    // Current cell in grid numbering; setCurrentCell(row >= 1, 1 <= col <= 14).
    int currentGridRow() const;
    int currentGridColumn() const;
    void setCurrentCell(int gridRow, int gridColumn);

    // There is always a current cell: a screen reader's bridge follows it, and a table without
    // one leaves a listener nowhere (and has crashed bridges). Puts it on the VFO's receive
    // frequency when there is none; otherwise keeps it where it is.
    void KeepCurrentCell();
    // Has a screen reader read the current cell again, as after the focus moved to it: the
    // cell's content changed under the focus (New, Open, a read).
    void AnnounceCurrentCell();

    // Channel-table indexes of the selected rows, ascending; the current row alone when no
    // more than one row is selected.
    QList<int> selectedChannels() const;
    // Selects the rows of indexes first..last and makes the first one current (keeping the
    // column), scrolled into view.
    void selectChannels(int first, int last);

    // Whether Cut/Copy/Paste/Delete may be used now (the grid has the focus).
    bool channelEditEnabled() const { return m_channelEditEnabled; }

    ChannelModel *channelModel() const { return m_model; }
    // The data's editor: the single path for every edit of the channel table.
    ChannelTableEditor &tableEditor() const { return *m_tableEditor; }

public slots:
    // The channel commands on the current row. Refusals are silent.
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    // Sets the enabled state reported to the window's menu and toolbar.
    void EnableChannelEdit(bool enabled);

signals:
    // The channel table (or the settings' channel references) changed.
    void dataEdited();
    // A short note for the status bar (a refused paste, a search without a match).
    void statusMessage(const QString &text);
    // Enter on a selection of several rows.
    void bulkEditRequested();
    void channelEditEnabledChanged(bool enabled);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    QRegion paintBlankRows(const QRegion &region);
    // The rows and columns of the cells that part of the viewport shows (none: first > last).
    struct CellSpan {
        int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    };
    CellSpan cellsIn(const QRect &part) const;
    QRect cellsArea() const;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureEditors();
    void LoadShowList();
    void InitShowListContent();
    void applyGeometry();
    // The width a column needs for its caption's lines and the widest value it can show, in
    // the grid's font: a large font or a high scale must not cut a value short.
    int neededWidth(int gridColumn) const;
    void fillLists();
    void MoveCellEditors();
    void placeEditor(QWidget *editor, bool cellHeight);
    QRect editedCellRect() const;
    void codeTypeChosen(int position);
    // Shows the tone list of `type` (1 CTCSS, 2 DCS) in place of the tone editor's open list,
    // at `position` (-1: the channel's own tone of that type). Stores nothing.
    void openToneList(int type, int position);
    // A key typed into the tone editor: the tone whose text starts with what was typed is
    // picked. An empty key ends the typing (a cursor key was used).
    void toneTyped(const QString &key);
    // F2 (`typed` null) opens the current cell's editor on its value; a typed character
    // opens it with that character in place of the value.
    void editByKey(QKeyEvent *typed);
    void showFrequencyWarning();
    void editorFinished(bool commit);
    QWidget *visibleEditor() const;
    QList<QWidget *> editors() const;
    // The list editor of each grid column (nullptr for the text columns).
    std::array<CellListBox *, 14> listsByColumn() const;
    int currentIndexRow() const;
    // Puts the rows of `indexes` on the system clipboard.
    void exportClipboard(const QList<int> &indexes);
    // Takes another window's copy from the system clipboard, if it holds one.
    void importClipboard();
    QString clipboardSource() const;

    ProgramData &m_data;
    bool m_blankRowsInOnePass = true;
    ChannelTableEditor *m_tableEditor = nullptr;
    ChannelModel *m_model = nullptr;

    // The in-cell editors, named as the window has always named them.
    CellTextBox *Text1 = nullptr; // frequencies
    CellTextBox *Text2 = nullptr; // name
    CellListBox *Combo_WN = nullptr;
    CellListBox *Combo_Power = nullptr;
    CellListBox *Combo_RepLock = nullptr;
    CellListBox *Combo_TxBan = nullptr;
    CellListBox *Combo_Scan = nullptr;
    CellListBox *Combo_Reverse = nullptr;
    CellListBox *Combo_Net = nullptr;
    CellListBox *Combo_CodeType = nullptr;
    CellListBox *ComboCTCSS = nullptr;
    CellListBox *ComboDCS = nullptr;
    CellListBox *Combo_SQL_Con = nullptr;

    int m_editRow = 0;
    int m_editCol = 0;
    QString m_toneTyped; // what was typed into the tone editor so far
    bool m_committing = false;
    bool m_hidingEditors = false;
    bool m_channelEditEnabled = false;
    QWidget *m_cornerButton = nullptr;
};
