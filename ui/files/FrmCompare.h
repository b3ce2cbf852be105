#pragma once

#include "Compare.h"

#include <QDialog>

class Language;
class QLabel;
class QTableWidget;

// The differences between the current data and another programming (a file, or what the
// radio holds): one row per changed channel with the grid's columns, or per changed
// setting; a changed cell shows "old -> new" and is highlighted. Identical data say so.
class FrmCompare : public QDialog {
    Q_OBJECT
public:
    FrmCompare(const Language &language, const Compare::Side &current, const Compare::Side &other,
               const QString &otherName, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QLabel *heading() const { return m_heading; }
    int differenceCount() const { return m_count; }

    // The highlight of a changed cell.
    static QColor ChangedColor();

private:
    // Fits the columns into the screen's width, wrapping what does not fit on one line.
    void fitColumns();

    QLabel *m_heading = nullptr;
    QTableWidget *m_table = nullptr;
    int m_count = 0;
};
