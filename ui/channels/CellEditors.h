#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <optional>
#include <utility>

// The text box laid over a grid cell. Its filter admits only what the field can hold, for
// typed keys and for pasted or dropped text alike: frequencies take digits and one or more
// points (at most 9 characters), names take 0-9, A-Z and "-" with lower-case letters raised
// (at most 6 characters).
class CellTextBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Frequency, Name };
    CellTextBox(Kind kind, QWidget *parent);

    Kind kind() const { return m_kind; }
    // The key filter for one typed character: the character to insert (possibly changed), or
    // a null character to reject it.
    static QChar FilterKey(Kind kind, QChar typed);

signals:
    // Enter or Tab (commit = true), Escape (commit = false).
    void finished(bool commit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    Kind m_kind;
};

// The drop-down list laid over a grid cell. Enter or Tab with the list closed ends the
// choice (commit), Escape abandons it.
class CellListBox : public QComboBox {
    Q_OBJECT
public:
    explicit CellListBox(QWidget *parent);
    // For a list whose choice opens a further list: arrow keys and the wheel only move
    // through the entries, and Enter (or a pick from the drop-down) chooses.
    void setChooseOnEnter(bool on) { m_chooseOnEnter = on; }
    // Printable keys are not searched for in the list but reported through typed() (Backspace
    // as "\b"); any other key first reports an empty text, which ends the typing.
    void setTypedEntry(bool on) { m_typedEntry = on; }
    // Replaces the items and widens the drop-down so that no entry is cut.
    void setItems(const QStringList &items);
    void showPopup() override;

signals:
    void finished(bool commit);
    void typed(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void step(int delta);
    bool m_chooseOnEnter = false;
    bool m_typedEntry = false;
};

// The tone a typed text starts: {1, CTCSS position} for "88.5" (or "88"), {2, DCS list
// position} for "D023N", "D023" or "023I"; {2, -1} for a lone "D" (DCS, no code yet). Case
// does not matter; CTCSS is tried before a DCS code without its "D".
std::optional<std::pair<int, int>> MatchTypedTone(const QString &typed);
