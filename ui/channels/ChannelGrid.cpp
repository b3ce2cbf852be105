#include "ChannelGrid.h"

#include "AccessTexts.h"
#include "CellEditors.h"
#include "ChannelMime.h"
#include "ChannelModel.h"
#include "ChannelTableEditor.h"
#include "EditTexts.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "ProgramData.h"
#include "TextHelpers.h"
#include "Theme.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {
constexpr int TextFrequencyCorrected = 2001;
// Clears a flag when the scope ends, whatever way it ends.
struct FlagGuard {
    bool &flag;
    explicit FlagGuard(bool &f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

// Both headers get fixed sizes from the twips design, which overrule any size hint; Qt's own
// hint would measure the text of up to two hundred row labels to be overruled.
class FixedSizeHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), minimumHeight())
                                               : QSize(minimumWidth(), length());
    }

protected:
    // A section is a flat fill with one-pixel edges, as the cells are; its label is still the
    // style's (text, colour, eliding). The style paints each section as a gradient picture,
    // made anew for every section size, and with the label's text that was the larger part of
    // the window's first paint.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        const QPalette &palette = option.palette;
        painter->fillRect(rect, palette.button());
        const QColor edge = palette.color(QPalette::Window).darker(140);
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), edge);
        if (orientation() == Qt::Vertical)
            painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), edge);
        else if (option.position != QStyleOptionHeader::End &&
                 option.position != QStyleOptionHeader::OnlyOneSection)
            painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height() - 1),
                              QColor(0, 0, 0, 40));
        option.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    }
};

// Paints a plain cell (tint, centred text) straight onto the grid. The style's full item
// path lays out icon, check box, focus and text for every cell; a large window shows several
// hundred cells, and that path was most of the first paint. The
// selected cell still goes through the style so that its highlight and focus frame are the
// platform's.
class PlainCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &cellOption,
               const QModelIndex &index) const override {
        // The grid draws its own lines over each cell's last column and row of pixels.
        QStyleOptionViewItem option(cellOption);
        option.rect.adjust(0, 0, -1, -1);
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QBrush>())
            painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QWidget *view = option.widget;
        const QStyle *style = view ? view->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                    : QPalette::Inactive;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, QPalette::Text));
        painter->drawText(
            textRect, Qt::AlignCenter | Qt::TextSingleLine,
            option.fontMetrics.elidedText(text, option.textElideMode, textRect.width()));
        painter->restore();
    }
};
} // namespace

ChannelGrid::ChannelGrid(ProgramData &data, QWidget *parent) : QTableView(parent), m_data(data) {
    setObjectName(QStringLiteral("MSFlexGrid1"));
    m_tableEditor = &data.editor();
    m_model = new ChannelModel(data, this);
    setHorizontalHeader(new FixedSizeHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedSizeHeader(Qt::Vertical, this));
    setItemDelegate(new PlainCellDelegate(this));
    setShowGrid(false); // drawn by paintEvent
    setModel(m_model);

    connect(m_tableEditor, &ChannelTableEditor::recordChanged, this, &ChannelGrid::ShowCH_Data);
    connect(m_tableEditor, &ChannelTableEditor::dataEdited, this, &ChannelGrid::KeepCurrentCell);
    connect(m_tableEditor, &ChannelTableEditor::dataEdited, this, &ChannelGrid::dataEdited);
    connect(m_tableEditor, &ChannelTableEditor::frequencyWarning, this,
            &ChannelGrid::showFrequencyWarning);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(false);

    QHeaderView *h = horizontalHeader();
    h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    h->setHighlightSections(false);
    h->setStretchLastSection(true);
    h->setSectionsClickable(false);
    QHeaderView *v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultAlignment(Qt::AlignCenter);
    v->setHighlightSections(false);
    // A click on a row label selects the row, with Shift and Ctrl a range or more rows.
    v->setSectionsClickable(true);
    // Rows chosen by their labels are for the channel commands, which follow the grid's
    // focus: the labels hand it to the grid.
    connect(v, &QHeaderView::sectionPressed, this, [this] {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    });

    // The corner above the labels carries the label column's header text.
    m_cornerButton = findChild<QAbstractButton *>();
    if (m_cornerButton) {
        m_cornerButton->installEventFilter(this);
        m_cornerButton->setEnabled(false);
    }

    connect(h, &QHeaderView::sectionResized, this, [this] { MoveCellEditors(); });

    setAccessibleName(m_data.language.LoadText(AccessText::ChannelTable));
    applyGeometry();
    // The model has just read its texts and renders the channel table as it is: what
    // ShowListByData would do again here (texts, lists, every cell) is already done.
    setCurrentCell(1, 1);
}

ChannelGrid::~ChannelGrid() = default;

void ChannelGrid::ensureEditors() {
    // Made when the first cell is opened: eleven lists and two text boxes are a good part of
    // building the window, and many sessions only read and write the radio.
    if (Text1)
        return;
    QWidget *host = viewport();
    auto text = [&](CellTextBox::Kind kind, const char *name) {
        auto *box = new CellTextBox(kind, host);
        box->setObjectName(QLatin1String(name));
        box->hide();
        connect(box, &CellTextBox::finished, this, &ChannelGrid::editorFinished);
        return box;
    };
    auto list = [&](const char *name) {
        auto *box = new CellListBox(host);
        box->setObjectName(QLatin1String(name));
        box->hide();
        connect(box, &CellListBox::finished, this, &ChannelGrid::editorFinished);
        return box;
    };
    Text1 = text(CellTextBox::Kind::Frequency, "Text1");
    Text2 = text(CellTextBox::Kind::Name, "Text2");
    Combo_WN = list("Combo_WN");
    Combo_Power = list("Combo_Power");
    Combo_RepLock = list("Combo_RepLock");
    Combo_TxBan = list("Combo_TxBan");
    Combo_Scan = list("Combo_Scan");
    Combo_Reverse = list("Combo_Reverse");
    Combo_Net = list("Combo_Net");
    Combo_CodeType = list("Combo_CodeType");
    ComboCTCSS = list("ComboCTCSS");
    ComboDCS = list("ComboDCS");
    Combo_SQL_Con = list("Combo_SQL_Con");

    // These two never follow the language.
    ComboCTCSS->setItems(CtcssTable());
    ComboDCS->setItems(ChannelTexts::DcsList());

    Combo_CodeType->setChooseOnEnter(true);
    connect(Combo_CodeType, &QComboBox::activated, this, &ChannelGrid::codeTypeChosen);
    // A tone can be typed at any step of the tone editor ("88.5", "D023N").
    for (CellListBox *tones : {Combo_CodeType, ComboCTCSS, ComboDCS}) {
        tones->setTypedEntry(true);
        connect(tones, &CellListBox::typed, this, &ChannelGrid::toneTyped);
    }
    fillLists();
}

std::array<CellListBox *, 14> ChannelGrid::listsByColumn() const {
    return {nullptr,     nullptr,        nullptr,        nullptr,      Combo_WN,
            Combo_Power, Combo_RepLock,  Combo_TxBan,    Combo_Scan,   Combo_Reverse,
            Combo_Net,   Combo_CodeType, Combo_CodeType, Combo_SQL_Con};
}

QList<QWidget *> ChannelGrid::editors() const {
    if (!Text1)
        return {};
    return {Text1,       Text2,      Combo_WN,      Combo_Power, Combo_RepLock,
            Combo_TxBan, Combo_Scan, Combo_Reverse, Combo_Net,   Combo_CodeType,
            ComboCTCSS,  ComboDCS,   Combo_SQL_Con};
}

void ChannelGrid::applyGeometry() {
    const double dpi = logicalDpiY();
    const QFontMetrics fm = fontMetrics();
    // The twips sizes are the design; a larger font must still fit.
    const int rowHeight =
        std::max(Twips::ToPixels(ChannelModel::RowHeightTwips, dpi), fm.height() + 4);
    const int headerHeight =
        std::max(Twips::ToPixels(ChannelModel::HeaderHeightTwips, dpi), 2 * fm.lineSpacing() + 8);
    QHeaderView *v = verticalHeader();
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(rowHeight);
    v->setFixedWidth(std::max(Twips::ToPixels(ChannelModel::ColumnWidthTwips(0), this),
                              fm.horizontalAdvance(QStringLiteral("VFO")) + 12));
    horizontalHeader()->setFixedHeight(headerHeight);
    horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 1; c < ColFiller; ++c)
        setColumnWidth(c - 1, std::max(Twips::ToPixels(ChannelModel::ColumnWidthTwips(c), this),
                                       neededWidth(c)));
    MoveCellEditors();
}

int ChannelGrid::neededWidth(int gridColumn) const {
    const ChannelTexts &t = m_model->texts();
    QStringList samples = t.headers[gridColumn].split(QLatin1Char('\n'));
    switch (gridColumn) {
    case ColRxFreq:
    case ColTxFreq:
        samples << QStringLiteral("000.00000");
        break;
    case ColName:
        samples << QStringLiteral("MMMMMM");
        break;
    case ColBandwidth:
        samples << t.bandwidthAll;
        break;
    case ColPower:
        samples << t.power;
        break;
    case ColBusyLock:
        samples << t.busyLock;
        break;
    case ColTxBan:
        samples << t.txBan;
        break;
    case ColScanAdd:
        samples << t.scanAdd;
        break;
    case ColReverse:
        samples << t.reverse;
        break;
    case ColNet:
        samples << t.net;
        break;
    case ColRxTone:
    case ColTxTone:
        samples << QStringLiteral("000.0") << QStringLiteral("D777I") << t.offText;
        break;
    case ColSqlCon:
        samples << t.sqlCon;
        break;
    default:
        break;
    }
    const QFontMetrics fm = fontMetrics();
    int widest = 0;
    for (const QString &s : std::as_const(samples))
        widest = std::max(widest, fm.horizontalAdvance(s));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return widest + 2 * margin + 4;
}

void ChannelGrid::ShowListByData() {
    // Whatever an open editor held belongs to the data that were just replaced.
    HideCellEditors();
    InitShowListContent();
    ShowAll_CH_Data();
    KeepCurrentCell();
    AnnounceCurrentCell();
}

void ChannelGrid::ReloadTexts() {
    SaveOldGridData();
    ShowListByData();
}

void ChannelGrid::InitShowListContent() {
    setUpdatesEnabled(false);
    LoadShowList();
    setUpdatesEnabled(true);
}

void ChannelGrid::LoadShowList() {
    m_model->LoadTexts();
    // Captions in another language may be longer: a column grows to them, never shrinks.
    for (int c = 1; c < ColFiller; ++c)
        if (const int needed = neededWidth(c); columnWidth(c - 1) < needed)
            setColumnWidth(c - 1, needed);
    setAccessibleName(m_data.language.LoadText(AccessText::ChannelTable));
    fillLists();
    if (m_cornerButton)
        m_cornerButton->update();
}

void ChannelGrid::fillLists() {
    if (!Text1)
        return; // filled when they are made
    const ChannelTexts &t = m_model->texts();
    Combo_WN->setItems(t.bandwidthEdit);
    Combo_Power->setItems(t.power);
    Combo_RepLock->setItems(t.busyLock);
    Combo_TxBan->setItems(t.txBan);
    Combo_Scan->setItems(t.scanAdd);
    Combo_Reverse->setItems(t.reverse);
    Combo_Net->setItems(t.net);
    Combo_CodeType->setItems(t.codeType);
    Combo_SQL_Con->setItems(t.sqlCon);
}

void ChannelGrid::ShowCH_Data(int index) {
    m_model->RecordChanged(index);
}

void ChannelGrid::ShowAll_CH_Data() {
    m_model->AllChanged();
}

int ChannelGrid::VisibleRows() const {
    const int rowHeight = verticalHeader()->defaultSectionSize();
    return rowHeight > 0 ? viewport()->height() / rowHeight : 0;
}

int ChannelGrid::currentGridRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int ChannelGrid::currentGridColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void ChannelGrid::setCurrentCell(int gridRow, int gridColumn) {
    const QModelIndex i = m_model->index(gridRow - 1, gridColumn - 1);
    if (i.isValid())
        setCurrentIndex(i);
}

void ChannelGrid::KeepCurrentCell() {
    if (currentIndex().isValid())
        return;
    selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

void ChannelGrid::AnnounceCurrentCell() {
    // The view tells the bridge of a focused current cell only when the cell changes.
    const QModelIndex current = currentIndex();
    if (QAccessible::isActive() && current.isValid() && hasFocus())
        currentChanged(current, current);
}

int ChannelGrid::currentIndexRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

// ---- cell editors ---------------------------------------------------------------------

QWidget *ChannelGrid::visibleEditor() const {
    for (QWidget *w : editors())
        if (w->isVisible())
            return w;
    return nullptr;
}

bool ChannelGrid::isEditorOpen() const {
    return visibleEditor() != nullptr;
}

QRect ChannelGrid::editedCellRect() const {
    if (m_editRow < 1 || m_editCol < 1)
        return QRect();
    return visualRect(m_model->index(m_editRow - 1, m_editCol - 1));
}

QRect ChannelGrid::visualRect(const QModelIndex &index) const {
    // A cell ends before its grid line, as it does when Qt draws the lines (see paintEvent).
    const QRect r = QTableView::visualRect(index);
    return r.isValid() ? r.adjusted(0, 0, -1, -1) : r;
}

void ChannelGrid::placeEditor(QWidget *editor, bool cellHeight) {
    const QRect cell = editedCellRect();
    if (!cell.isValid())
        return;
    if (cellHeight) {
        editor->setGeometry(cell);
        return;
    }
    // A list keeps its own height; it is centred on the cell so that it hides the cell's
    // text and as little as possible of the neighbours.
    const int h = std::max(editor->sizeHint().height(), cell.height());
    editor->setGeometry(cell.x(), cell.y() - (h - cell.height()) / 2, cell.width(), h);
}

void ChannelGrid::MoveCellEditors() {
    // The open editor moves with its cell, also out of sight; it keeps its entry and is
    // committed as usual.
    for (QWidget *w : editors())
        if (w->isVisible())
            placeEditor(w, w == Text1 || w == Text2);
}

void ChannelGrid::HideCellEditors() {
    const QWidget *focus = QApplication::focusWidget();
    bool editorHadFocus = false;
    for (QWidget *w : editors())
        if (focus && (w == focus || w->isAncestorOf(focus)))
            editorHadFocus = true;
    if (editorHadFocus) {
        // The focus goes back to the grid before the editor vanishes; Qt would otherwise
        // hand it to whatever widget comes next. This is no commit.
        const FlagGuard quiet(m_hidingEditors);
        setFocus(Qt::OtherFocusReason);
    }
    for (QWidget *w : editors())
        w->hide();
}

void ChannelGrid::OpenCellEditor() {
    const int row = currentGridRow();
    const int col = currentGridColumn();
    if (row < 1 || col < ColRxFreq || col > ColSqlCon)
        return;
    const int index = row - 1;
    if (index == 0 && (col == ColName || col == ColScanAdd))
        return; // the VFO has neither a name nor a scan flag
    if (isEditorOpen())
        SaveOldGridData();
    ensureEditors();

    m_editRow = row;
    m_editCol = col;
    const FreData &r = m_data.channels[index];
    if (col != ColRxFreq && r.Used != 1)
        return; // an empty channel can only be given a receive frequency

    scrollTo(m_model->index(index, col - 1));
    const QString cellText = m_model->CellText(index, col);
    m_toneTyped.clear();
    if (col <= ColName) {
        CellTextBox *box = col == ColName ? Text2 : Text1;
        placeEditor(box, true);
        box->setText(cellText);
        box->show();
        box->raise();
        box->setFocus(Qt::OtherFocusReason);
        if (!cellText.isEmpty())
            box->selectAll();
        return;
    }
    CellListBox *list = listsByColumn()[col];
    // The editor offers two bandwidths; a channel holding the third gets its entry too, so
    // that the list opens on it and it can be kept.
    if (col == ColBandwidth)
        list->setItems(m_model->texts().bandwidthChoices({r.Bandwidth}));
    placeEditor(list, false);
    if (col == ColRxTone || col == ColTxTone) {
        list->setCurrentIndex(ChannelTableEditor::ShownPosition(r, *ChannelModel::FieldAt(col)));
    } else {
        const int at = list->findText(cellText, Qt::MatchExactly);
        list->setCurrentIndex(list->count() == 0 ? -1 : std::max(at, 0));
    }
    list->show();
    list->raise();
    list->setFocus(Qt::OtherFocusReason);
}

void ChannelGrid::codeTypeChosen(int position) {
    if (!Combo_CodeType->isVisible() || m_editRow < 1)
        return;
    if (position == 1 || position == 2) {
        // The type is stored with the tone chosen in the second list, when that is committed;
        // Escape there leaves the channel as it was.
        openToneList(position, -1);
        return;
    }
    const int index = m_editRow - 1;
    HideCellEditors();
    if (const auto field = ChannelModel::FieldAt(m_editCol))
        m_tableEditor->SetToneType(index, *field, static_cast<ToneType>(position));
    ShowCH_Data(index);
}

void ChannelGrid::openToneList(int type, int position) {
    const int index = m_editRow - 1;
    const FreData &r = m_data.channels[index];
    const bool rx = m_editCol == ColRxTone;
    CellListBox *next = type == 1 ? ComboCTCSS : ComboDCS;
    CellListBox *other = type == 1 ? ComboDCS : ComboCTCSS;
    if (position < 0)
        position = type == 1 ? (rx ? r.RxCtcss : r.TxCtcss)
                             : (rx ? r.RxDcsInv * 512 + r.RxDcs : r.TxDcsInv * 512 + r.TxDcs);
    QWidget *shown = Combo_CodeType->isVisible() ? static_cast<QWidget *>(Combo_CodeType)
                                                 : (other->isVisible() ? other : next);
    next->setGeometry(shown->geometry());
    next->setCurrentIndex(position >= 0 && position < next->count() ? position : 0);
    next->show();
    next->raise();
    // The second list takes the focus before the first one goes, so that the focus never
    // passes through the grid (which would commit).
    next->setFocus(Qt::OtherFocusReason);
    Combo_CodeType->hide();
    other->hide();
}

void ChannelGrid::toneTyped(const QString &key) {
    if (m_editRow < 1 || (m_editCol != ColRxTone && m_editCol != ColTxTone))
        return;
    if (key.isEmpty()) {
        m_toneTyped.clear();
        return;
    }
    QString typed = m_toneTyped;
    if (key == QLatin1String("\b"))
        typed.chop(1);
    else
        typed += key.toUpper();
    if (typed.isEmpty()) {
        m_toneTyped.clear();
        return;
    }
    const auto tone = MatchTypedTone(typed);
    if (!tone)
        return; // not the start of any tone: the key is not taken
    m_toneTyped = typed;
    openToneList(tone->first, tone->second);
}

void ChannelGrid::editorFinished(bool commit) {
    if (commit) {
        SaveOldGridData();
        return;
    }
    HideCellEditors();
    if (m_editRow >= 1)
        ShowCH_Data(m_editRow - 1);
}

bool ChannelGrid::SaveOldGridData() {
    if (m_committing)
        return false;
    if (m_editRow < 1 || m_editCol < 1)
        return true;
    const FlagGuard busy(m_committing);
    ensureEditors();
    const int index = m_editRow - 1;
    const int col = m_editCol;

    // Take the entry first and close the editor, so that a warning box shown while storing
    // cannot bring the focus back here and commit the same entry twice.
    const QString text = col == ColName ? Text2->text() : Text1->text();
    const bool text1Visible = Text1->isVisible();
    const bool text2Visible = Text2->isVisible();
    CellListBox *list = (col >= ColBandwidth && col <= ColSqlCon) ? listsByColumn()[col] : nullptr;
    const bool listVisible = list && list->isVisible();
    const int listPosition = list ? list->currentIndex() : -1;
    const QString listText = list ? list->currentText() : QString();
    const bool ctcssVisible = ComboCTCSS->isVisible();
    const int ctcssPosition = ComboCTCSS->currentIndex();
    const bool dcsVisible = ComboDCS->isVisible();
    const int dcsPosition = ComboDCS->currentIndex();
    HideCellEditors();

    // The editor holds the entry's rules: what a confirmed entry changes, if anything.
    ChannelTableEditor &ed = *m_tableEditor;
    const std::optional<ChannelField> field = ChannelModel::FieldAt(col);
    if (!field) {
        ShowCH_Data(index);
        return true;
    }
    switch (*field) {
    case ChannelField::RxFreq:
        if (text1Visible)
            ed.EnterRxFreq(index, text);
        break;
    case ChannelField::TxFreq:
        if (text1Visible)
            ed.EnterTxFreq(index, text);
        break;
    case ChannelField::Name:
        if (text2Visible)
            ed.SetName(index, text);
        break;
    case ChannelField::Bandwidth:
        // The list may lack entries of the three; the record keeps the position among all.
        if (listVisible)
            ed.SetChoice(index, *field, ListPositionOf(m_model->texts().bandwidthAll, listText, 0));
        break;
    case ChannelField::RxTone:
    case ChannelField::TxTone:
        if (listVisible)
            ed.SetToneType(index, *field, static_cast<ToneType>(listPosition));
        else if (ctcssVisible)
            ed.SetTone(index, *field, ToneType::Ctcss, ctcssPosition);
        else if (dcsVisible)
            ed.SetTone(index, *field, ToneType::Dcs, dcsPosition);
        break;
    default:
        if (listVisible)
            ed.SetChoice(index, *field, listPosition);
        break;
    }
    ShowCH_Data(index);
    return true;
}

void ChannelGrid::showFrequencyWarning() {
    QMessageBox::warning(window(), Msg::WarningTitle.text(m_data.language.index()),
                         m_data.language.LoadText(TextFrequencyCorrected), QMessageBox::Ok);
}

// ---- clipboard ------------------------------------------------------------------------

QList<int> ChannelGrid::selectedChannels() const {
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex &i : selectionModel()->selectedIndexes())
            if (!rows.contains(i.row()))
                rows.append(i.row());
    const int current = currentIndexRow();
    if (rows.size() <= 1)
        return current >= 0 ? QList<int>{current} : QList<int>{};
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ChannelGrid::selectChannels(int first, int last) {
    first = std::clamp(first, 0, m_model->rowCount() - 1);
    last = std::clamp(last, first, m_model->rowCount() - 1);
    const int column = std::max(currentIndex().column(), 0);
    selectionModel()->setCurrentIndex(m_model->index(first, column), QItemSelectionModel::NoUpdate);
    const QItemSelection rows(m_model->index(first, 0),
                              m_model->index(last, m_model->columnCount() - 1));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    scrollTo(m_model->index(first, column));
}

QString ChannelGrid::clipboardSource() const {
    // One program, one window: a copy made in this program is already in the editor's
    // clipboard (or was deliberately dropped by New), so only another program's counts.
    return QStringLiteral("Talvora:%1").arg(QCoreApplication::applicationPid());
}

void ChannelGrid::exportClipboard(const QList<int> &indexes) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    QList<FreData> records;
    QList<QStringList> texts;
    for (int index : indexes) {
        records.append(m_data.channels[index]);
        QStringList row;
        for (int c = ColRxFreq; c <= ColSqlCon; ++c)
            row << m_model->CellText(index, c);
        texts.append(row);
    }
    clipboard->setMimeData(ChannelMime::Make(records, texts, clipboardSource()));
}

void ChannelGrid::importClipboard() {
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    if (const auto rows = ChannelMime::ForeignRecords(clipboard->mimeData(), clipboardSource()))
        m_tableEditor->SetClipboard(*rows);
}

void ChannelGrid::Copy() {
    if (isEditorOpen())
        SaveOldGridData();
    const QList<int> rows = selectedChannels();
    if (rows.isEmpty())
        return;
    m_tableEditor->CopyChannels(rows);
    exportClipboard(rows);
}

void ChannelGrid::Cut() {
    if (isEditorOpen())
        SaveOldGridData();
    const QList<int> rows = selectedChannels();
    if (rows.isEmpty())
        return;
    exportClipboard(rows);
    m_tableEditor->CutChannels(rows);
    for (int index : rows)
        ShowCH_Data(index);
}

void ChannelGrid::Paste() {
    if (isEditorOpen())
        SaveOldGridData();
    const int index = currentIndexRow();
    if (index < 0)
        return;
    importClipboard();
    if (!m_tableEditor->PasteEnabled())
        return;
    if (m_tableEditor->clipboardRows().size() == 1) {
        m_tableEditor->PasteChannel(index);
        ShowCH_Data(index);
        return;
    }
    const ChannelTableEditor::PastePlan plan = m_tableEditor->PlanPaste(index);
    if (!plan.allowed) {
        if (index == 0)
            emit statusMessage(m_data.language.LoadText(EditText::PasteVfoSingle));
        return;
    }
    if (plan.runsPastEnd || plan.overProgrammed) {
        // One question for both reasons; No changes nothing.
        QStringList lines;
        if (plan.runsPastEnd)
            lines << m_data.language.LoadText(EditText::PastePastEnd)
                         .arg(plan.rows)
                         .arg(m_tableEditor->clipboardRows().size());
        if (plan.overProgrammed)
            lines << m_data.language.LoadText(EditText::PasteOverProgrammed);
        lines << m_data.language.LoadText(EditText::PasteAnyway);
        if (ShowMessageBox(window(), m_data.language, QMessageBox::Question,
                           lines.join(QLatin1Char('\n')), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    m_tableEditor->PasteChannels(index);
    selectChannels(index, index + plan.rows - 1);
}

void ChannelGrid::Delete() {
    if (isEditorOpen())
        SaveOldGridData();
    const QList<int> rows = selectedChannels();
    if (rows.isEmpty())
        return;
    m_tableEditor->DeleteChannels(rows);
    for (int index : rows)
        ShowCH_Data(index);
}

void ChannelGrid::EnableChannelEdit(bool enabled) {
    if (m_channelEditEnabled == enabled)
        return;
    m_channelEditEnabled = enabled;
    emit channelEditEnabledChanged(enabled);
}

// ---- events ---------------------------------------------------------------------------

void ChannelGrid::focusInEvent(QFocusEvent *event) {
    KeepCurrentCell();
    QTableView::focusInEvent(event);
    // The toolkit reports the focus on the table as a whole once this returns; the current
    // cell is reported after it, so that a listener coming back from a dialog hears the cell
    // (and what it now holds), not only the table's name.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &ChannelGrid::AnnounceCurrentCell, Qt::QueuedConnection);
    if (!m_hidingEditors)
        SaveOldGridData();
    EnableChannelEdit(true);
}

void ChannelGrid::focusOutEvent(QFocusEvent *event) {
    QTableView::focusOutEvent(event);
    // A menu opening takes the keyboard for a moment; the channel commands in it must stay
    // usable.
    if (event->reason() != Qt::PopupFocusReason)
        EnableChannelEdit(false);
}

void ChannelGrid::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (selectedChannels().size() > 1)
            emit bulkEditRequested();
        else
            OpenCellEditor();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F2 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        editByKey(nullptr);
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        editByKey(event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ChannelGrid::keyboardSearch(const QString &) {
    // Typed characters start the cell's edit (keyPressEvent); jumping to a row whose text
    // begins with them sent entries to channels no one meant.
}

void ChannelGrid::editByKey(QKeyEvent *typed) {
    const int col = currentGridColumn();
    if (typed && col >= ColRxFreq && col <= ColName) {
        // A character the cell cannot hold starts nothing: the cell keeps its value.
        const auto kind = col == ColName ? CellTextBox::Kind::Name : CellTextBox::Kind::Frequency;
        if (CellTextBox::FilterKey(kind, typed->text().at(0)).isNull())
            return;
    }
    OpenCellEditor();
    QWidget *editor = visibleEditor();
    if (!editor)
        return;
    if (auto *box = qobject_cast<CellTextBox *>(editor)) {
        // F2 edits the value where it ends; a typed character replaces it.
        if (typed)
            box->setText(QString(CellTextBox::FilterKey(box->kind(), typed->text().at(0))));
        box->deselect();
        box->end(false);
        return;
    }
    if (typed) {
        // The list picks the entry that begins with the character, as if typed there.
        QKeyEvent again(typed->type(), typed->key(), typed->modifiers(), typed->text(),
                        typed->isAutoRepeat(), typed->count());
        QApplication::sendEvent(editor, &again);
    }
}

void ChannelGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        OpenCellEditor();
}

void ChannelGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    MoveCellEditors();
}

// The part of the viewport that cells cover (the rest, right of the last column and below the
// last row, is the view's background).
QRect ChannelGrid::cellsArea() const {
    return QRect(0, 0, horizontalHeader()->length() - horizontalHeader()->offset(),
                 verticalHeader()->length() - verticalHeader()->offset());
}

ChannelGrid::CellSpan ChannelGrid::cellsIn(const QRect &part) const {
    const QRect area = part & cellsArea();
    if (area.isEmpty())
        return {};
    CellSpan span;
    span.firstRow = std::max(rowAt(area.top()), 0);
    span.lastRow = rowAt(area.bottom());
    if (span.lastRow < 0)
        span.lastRow = m_model->rowCount() - 1;
    span.firstColumn = std::max(columnAt(area.left()), 0);
    span.lastColumn = columnAt(area.right());
    if (span.lastColumn < 0)
        span.lastColumn = m_model->columnCount() - 1;
    return span;
}

// A new file's grid is mostly channels that are not programmed: rows of empty cells whose
// only paint is the row's tint. The view's per-cell path (a style option, the delegate and two
// model lookups for each of some 600 cells) was a quarter of the window's first paint; such
// rows are filled here as the delegate fills each cell, and the view paints the others.
// Rows with the current cell or a selected cell keep the per-cell path, whose style draws
// their highlight and focus.
QRegion ChannelGrid::paintBlankRows(const QRegion &region) {
    if (!m_blankRowsInOnePass || isRightToLeft() || !dirtyRegionOffset().isNull())
        return region;
    const CellSpan span = cellsIn(region.boundingRect());
    if (span.firstRow > span.lastRow)
        return region;
    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selection = selectionModel();
    std::optional<QPainter> painter;
    QRegion done;
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        const int height = rowHeight(row);
        if (height <= 0 || !m_model->RowIsBlank(row) ||
            (current.isValid() && current.row() == row) ||
            (selection && selection->rowIntersectsSelection(row, rootIndex())))
            continue;
        const int y = rowViewportPosition(row);
        const QVariant background = m_model->data(m_model->index(row, 0), Qt::BackgroundRole);
        if (background.canConvert<QBrush>()) {
            if (!painter)
                painter.emplace(viewport());
            const QBrush brush = qvariant_cast<QBrush>(background);
            // Each cell ends before its grid line, as the delegate paints it.
            for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
                const int width = columnWidth(column);
                if (width > 0 && !isColumnHidden(column))
                    painter->fillRect(
                        QRect(columnViewportPosition(column), y, width - 1, height - 1), brush);
            }
        }
        done += QRect(0, y, viewport()->width(), height);
    }
    return region - done;
}

void ChannelGrid::paintEvent(QPaintEvent *event) {
    const QRegion rest = paintBlankRows(event->region());
    if (rest == event->region()) {
        QTableView::paintEvent(event);
    } else if (!rest.isEmpty()) {
        QPaintEvent remaining(rest);
        QTableView::paintEvent(&remaining);
    }
    // The grid lines, where Qt's own would be (each cell's last column and row of pixels),
    // as one-pixel fills. Qt draws them as lines, and the raster engine hands a long line's
    // spans to worker threads: starting those cost more than all the cells of a first paint.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    for (const QRect &dirty : event->region()) {
        const QRect area = dirty & cellsArea();
        const CellSpan span = cellsIn(area);
        for (int row = span.firstRow; row <= span.lastRow; ++row) {
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            if (y >= area.top() && y <= area.bottom())
                painter.fillRect(QRect(area.left(), y, area.width(), 1), color);
        }
        for (int column = span.firstColumn; column <= span.lastColumn; ++column) {
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            if (x >= area.left() && x <= area.right())
                painter.fillRect(QRect(x, area.top(), 1, area.height()), color);
        }
    }
}

void ChannelGrid::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    MoveCellEditors();
}

void ChannelGrid::changeEvent(QEvent *event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyGeometry();
}

bool ChannelGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_cornerButton && event->type() == QEvent::Paint) {
        QStylePainter painter(m_cornerButton);
        QStyleOptionHeader opt;
        opt.initFrom(m_cornerButton);
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.rect = m_cornerButton->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.orientation = Qt::Horizontal;
        opt.text = m_model->texts().headers[ColLabel];
        opt.textAlignment = Qt::AlignCenter;
        opt.palette.setColor(QPalette::ButtonText, Theme::HeaderText(palette()));
        painter.drawControl(QStyle::CE_Header, opt);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
