#include "CellEditors.h"

#include "ChannelTexts.h"
#include "TextHelpers.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>

namespace {
class CellValidator : public QValidator {
public:
    CellValidator(CellTextBox::Kind kind, QObject *parent) : QValidator(parent), m_kind(kind) {}
    State validate(QString &input, int &) const override {
        for (QChar &c : input) {
            const QChar f = CellTextBox::FilterKey(m_kind, c);
            if (f.isNull())
                return Invalid;
            c = f;
        }
        return Acceptable;
    }

private:
    CellTextBox::Kind m_kind;
};
} // namespace

CellTextBox::CellTextBox(Kind kind, QWidget *parent) : QLineEdit(parent), m_kind(kind) {
    setMaxLength(kind == Kind::Frequency ? 9 : 6);
    setValidator(new CellValidator(kind, this));
    setAlignment(Qt::AlignCenter);
    // A full frame would not leave the text enough room in a grid row; a thin line in the
    // highlight colour shows which cell is being edited.
    setFrame(false);
    setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid palette(highlight); padding: 0px; }"));
}

QChar CellTextBox::FilterKey(Kind kind, QChar c) {
    const char16_t u = c.unicode();
    if (u > 127)
        return QChar();
    if (u >= '0' && u <= '9')
        return c;
    if (kind == Kind::Frequency)
        return u == '.' ? c : QChar();
    if ((u >= 'A' && u <= 'Z') || u == '-')
        return c;
    if (u >= 'a' && u <= 'z')
        return QChar(static_cast<char16_t>(u - 'a' + 'A'));
    return QChar();
}

void CellTextBox::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit finished(true);
        return;
    case Qt::Key_Escape:
        emit finished(false);
        return;
    default:
        break;
    }
    // Characters are filtered one by one so that a lower-case letter is raised instead of
    // refused; control keys (backspace, cursor keys, shortcuts) pass untouched.
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() >= 32 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QChar f = FilterKey(m_kind, text.at(0));
        if (f.isNull()) {
            event->accept();
            return;
        }
        if (f != text.at(0)) {
            QKeyEvent raised(event->type(), event->key(), event->modifiers(), QString(f),
                             event->isAutoRepeat(), event->count());
            QLineEdit::keyPressEvent(&raised);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CellTextBox::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (!text().isEmpty())
        selectAll();
}

bool CellTextBox::focusNextPrevChild(bool) {
    // Tab leaves the cell back to the grid, which commits the entry.
    emit finished(true);
    return true;
}

CellListBox::CellListBox(QWidget *parent) : QComboBox(parent) {
    // The grid gives each list its cell's geometry, so no size policy is set: setting one
    // makes Qt build the drop-down (a list view and its frame) at once, for eleven lists
    // before the window is first shown.
    setMaxVisibleItems(16);
}

void CellListBox::setItems(const QStringList &items) {
    const QSignalBlocker block(this);
    clear();
    addItems(items);
}

void CellListBox::showPopup() {
    // The list is as wide as its cell; its drop-down may be wider so that entries show whole.
    int widest = width();
    const QFontMetrics fm = view()->fontMetrics();
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(itemText(i)) + 32);
    view()->setMinimumWidth(widest);
    QComboBox::showPopup();
}

void CellListBox::step(int delta) {
    if (count() > 0)
        setCurrentIndex(std::clamp(currentIndex() + delta, 0, count() - 1));
}

void CellListBox::wheelEvent(QWheelEvent *event) {
    if (!m_chooseOnEnter) {
        QComboBox::wheelEvent(event);
        return;
    }
    const int dy = event->angleDelta().y();
    if (dy != 0)
        step(dy > 0 ? -1 : 1);
    event->accept();
}

void CellListBox::keyPressEvent(QKeyEvent *event) {
    if (m_typedEntry) {
        const QString text = event->text();
        const bool command =
            event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && event->key() == Qt::Key_Backspace) {
            emit typed(QStringLiteral("\b"));
            return;
        }
        if (!command && text.size() == 1 && text.at(0).unicode() > 32 &&
            text.at(0).unicode() != 127) {
            emit typed(text);
            return;
        }
        emit typed(QString());
    }
    if (m_chooseOnEnter && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit activated(currentIndex());
            return;
        case Qt::Key_Up:
        case Qt::Key_Left:
            step(-1);
            return;
        case Qt::Key_Down:
        case Qt::Key_Right:
            step(1);
            return;
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            step(-count());
            return;
        case Qt::Key_End:
        case Qt::Key_PageDown:
            step(count());
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit finished(true);
        return;
    case Qt::Key_Escape:
        emit finished(false);
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

bool CellListBox::focusNextPrevChild(bool) {
    emit finished(true);
    return true;
}

std::optional<std::pair<int, int>> MatchTypedTone(const QString &typed) {
    const QString text = typed.trimmed().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    auto first = [](const QStringList &list, const QString &start) -> int {
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).startsWith(start))
                return i;
        return -1;
    };
    if (text.startsWith(QLatin1Char('D'))) {
        const QString code = text.mid(1);
        if (code.isEmpty())
            return std::pair(2, -1);
        const int at = first(ChannelTexts::DcsList(), code);
        return at < 0 ? std::nullopt : std::optional(std::pair(2, at));
    }
    if (const int at = first(CtcssTable(), text); at >= 0)
        return std::pair(1, at);
    if (const int at = first(ChannelTexts::DcsList(), text); at >= 0)
        return std::pair(2, at);
    return std::nullopt;
}
