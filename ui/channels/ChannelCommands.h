#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ChannelGrid;
class ProgramData;
class frmMain;

// The channel commands beyond the clipboard: insert, delete and close the gap, move up and
// down, bulk edit, sort and find. Each commits an open cell editor first, builds its change
// through the data's editor (one undo step) and selects what it moved.
class ChannelCommands : public QObject {
    Q_OBJECT
public:
    ChannelCommands(ProgramData &data, ChannelGrid &grid, QWidget *window);

    // Connects the window's menu entries ("MnuCHInsert", ...) to the commands.
    void connectActions(const frmMain &window);

    void InsertChannel();
    void DeleteCloseGap();
    void MoveUp();
    void MoveDown();
    void BulkEdit();
    void Sort();
    void Find();
    void FindNext();
    void FindPrevious();

    // Search without the dialog: selects the next (or previous) channel after the current one
    // whose name or frequency contains `text`; false (and a status message) when none does.
    bool FindFrom(const QString &text, bool forward);
    QString findText() const { return m_findText; }

private:
    bool commit();
    void move(int delta);
    void selectRows(const QList<int> &indexes);

    ProgramData &m_data;
    ChannelGrid &m_grid;
    QWidget *m_window = nullptr;
    QString m_findText;
};
