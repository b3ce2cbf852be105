/*
 * Edits the radio-wide option settings through sixteen lists, six one-character power-on boxes and
 * four check boxes, all working on m_work, a copy of data.option() taken at construction. The
 * constructor must run buildForm, setCaptions, fillLists and showData in that order: captions and
 * lists need the widgets, and showData selects entries the lists must already hold. m_loaded stays
 * false until then, so the list handler writes nothing back while showData makes its selections.
 * After that, each list or check change writes its field into m_work at once. commit reads the
 * text boxes, compares m_work with m_opened and hands the copy to the channel-table editor.
 */
#include "FrmOption.h"

#include "ChannelTableEditor.h"
#include "DialogKit.h"
#include "EnterMovesFocus.h"
#include "PowerOnCharBox.h"
#include "ProgramData.h"
#include "SettingsTexts.h"
#include "TextHelpers.h"
#include "Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
// Text keys of the form: the list labels, the check boxes and the frames are numbered on.
constexpr int TextTitle = 1701;
// Label1(i) takes key TextFirstListLabel + i, so the sixteen list labels use 1702 to 1717; for
// example, Label1(5) gets 1707.
constexpr int TextFirstListLabel = 1702;
// The four check boxes take 1730 to 1733, and the six frame titles below take 5400 to 5405.
constexpr int TextFirstCheck = 1730;
constexpr int TextPowerOnText = 1739;
constexpr int TextFirstFrame = 5400;
constexpr int LabelGapTwips = 30;
// Both gaps are in twips and are turned into pixels for this dialog by Twips::ToPixels each time
// they are used.
constexpr int SecondSelectorGapTwips = 50;

// The OptionData field behind each combo; Combo1(0) (the memory channel) is handled apart.
constexpr std::int16_t OptionData::*ComboField[FrmOption::ComboCount] = {
    &OptionData::WorkChannel,   &OptionData::StepIndex,    &OptionData::TotIndex,
    &OptionData::MicGain,       &OptionData::AutoPowerOff, &OptionData::SquelchLevel,
    &OptionData::SpeakerVolume, &OptionData::ScanMode,     &OptionData::DisplayMode,
    &OptionData::TailElimMode,  &OptionData::TailElimFreq, &OptionData::SqlKeyFunction,
    &OptionData::VfoMemA,       &OptionData::VfoMemB,      &OptionData::KeyBeep,
    &OptionData::PowerOnMode,
};

// Mic gain and speaker volume store the number an entry shows, not its position.
bool storesNumber(int i) {
    // In ComboField, 3 is MicGain and 6 is SpeakerVolume. Every other list stores the position of
    // its selected entry.
    return i == 3 || i == 6;
}
} // namespace

FrmOption::FrmOption(ProgramData &data, QWidget *parent)
    : QDialog(parent), m_data(data), m_opened(data.option()), m_work(data.option()) {
    setObjectName(QStringLiteral("FrmOption"));
    DialogKit::ApplyLanguageFont(this, m_data.language);
    buildForm();
    setCaptions();
    fillLists();
    showData();
    // Set only after showData, so onComboChanged ignores every selection made while loading, and
    // applyDisplayModeRule leaves a stored VfoMemB alone.
    m_loaded = true;
}

// Creates every control first, then places them into six frames and the check frame, then sets the
// tab order. Each list and check box is registered with the EnterMovesFocus helper and wired to
// its handler by its index.
void FrmOption::buildForm() {
    m_enter = new EnterMovesFocus(this);
    for (int i = 0; i < ComboCount; ++i) {
        const DialogKit::LabelledList row = DialogKit::MakeLabelledList(this, i);
        Combo1[i] = row.list;
        Label1[i] = row.label;
        m_enter->watch(Combo1[i]);
        // The captured index lets one handler serve all sixteen lists.
        connect(Combo1[i], &QComboBox::currentIndexChanged, this, [this, i] { onComboChanged(i); });
    }
    for (int i = 0; i < 6; ++i)
        Frame2[i] = new QGroupBox(this);

    // addRow appends at grid->rowCount(), so the rows appear in the order of the calls.
    auto addRow = [](QGridLayout *grid, QLabel *label, QWidget *field) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };

    // Work mode: display mode with the second VFO/memory selector beside it, then the first
    // selector and the memory channel. The second selector has no label of its own.
    {
        QGridLayout *grid = DialogKit::LabelGrid(Frame2[0], LabelGapTwips);
        // A row of the grid's own, not a widget: the lists stay beside the labels that name
        // them to a screen reader (a label names its buddy only among its siblings), the
        // second one's label shown to no one.
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(Twips::ToPixels(SecondSelectorGapTwips, this));
        h->addWidget(Combo1[8]);
        h->addWidget(Combo1[13]);
        h->addStretch(1);
        const int firstRow = grid->rowCount();
        grid->addWidget(Label1[8], firstRow, 0);
        grid->addLayout(h, firstRow, 1);
        addRow(grid, Label1[12], Combo1[12]);
        addRow(grid, Label1[0], Combo1[0]);
        // Label1(13) stays a child of the frame but hidden, so setCaptions can give it text like
        // every other label.
        Label1[13]->setParent(Frame2[0]);
        Label1[13]->hide();
        grid->setColumnStretch(1, 1);
    }
    // Screen display: the six power-on text boxes.
    {
        QGridLayout *grid = DialogKit::LabelGrid(Frame2[1], LabelGapTwips);
        Label2 = new QLabel(Frame2[1]);
        Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *boxes = new QWidget(Frame2[1]);
        auto *h = new QHBoxLayout(boxes);
        h->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 6; ++i) {
            Text1[i] = new PowerOnCharBox(boxes);
            Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
            const QFontMetrics fm(Text1[i]->font());
            // Fixed width is twice the advance of 'W' plus 8 pixels; with a 10-pixel 'W' that is
            // 28 pixels.
            Text1[i]->setFixedWidth(fm.horizontalAdvance(QLatin1Char('W')) * 2 + 8);
            h->addWidget(Text1[i]);
        }
        h->addStretch(1);
        // One label stands for all six boxes; its buddy is the first box.
        Label2->setBuddy(Text1[0]);
        addRow(grid, Label2, boxes);
        grid->setColumnStretch(1, 1);
    }
    // The combos of the volume, power on/off, tail elimination and "other" frames.
    const std::vector<std::vector<int>> frameCombos = {
        {3, 6, 14}, {4, 15}, {9, 10}, {2, 11, 7, 5, 1}};
    // frameCombos[f - 2] belongs to Frame2(f): frame 2 gets lists 3, 6 and 14, and frame 5 gets 2,
    // 11, 7, 5 and 1. Together with the first frame's 8, 13, 12 and 0, each of the sixteen lists
    // is placed once.
    for (int f = 2; f < 6; ++f) {
        QGridLayout *grid = DialogKit::LabelGrid(Frame2[f], LabelGapTwips);
        for (int i : frameCombos[f - 2]) {
            // Only these lists stretch; fillLists gives the first frame's lists fixed widths.
            Combo1[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            addRow(grid, Label1[i], Combo1[i]);
        }
        grid->setColumnStretch(1, 1);
    }

    Frame1 = new QGroupBox(this);
    auto *checks = new QGridLayout(Frame1);
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(Frame1);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // Two by two: i / 2 gives the row and i % 2 the column, so box 3 lands in row 1, column 1.
        checks->addWidget(Check1[i], i / 2, i % 2);
        m_enter->watch(Check1[i]);
        connect(Check1[i], &QCheckBox::clicked, this, [this, i] { onCheckClicked(i); });
    }

    CommandOK = new QPushButton(this);
    CommandOK->setObjectName(QStringLiteral("CommandOK"));
    CommandCancel = new QPushButton(this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    CommandOK->setDefault(true);
    connect(CommandOK, &QPushButton::clicked, this, &FrmOption::commit);
    connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CommandOK);
    buttons->addWidget(CommandCancel);

    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    for (int f : {0, 1, 2})
        left->addWidget(Frame2[f]);
    for (int f : {3, 4, 5})
        right->addWidget(Frame2[f]);
    left->addStretch(1);
    right->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The focus walks the form as it reads: frame by frame, top to bottom.
    const int order[] = {8, 13, 12, 0};
    QWidget *prev = nullptr;
    // Each call links the previous widget to this one, so the calls below spell out the whole tab
    // sequence; the first call only records its widget.
    auto chain = [&prev](QWidget *w) {
        if (prev)
            setTabOrder(prev, w);
        prev = w;
    };
    for (int i : order)
        chain(Combo1[i]);
    for (auto *t : Text1)
        chain(t);
    // The other frames follow frame by frame, in the order their rows were laid out.
    for (const auto &combos : frameCombos)
        for (int i : combos)
            chain(Combo1[i]);
    for (auto *c : Check1)
        chain(c);
    chain(CommandOK);
    chain(CommandCancel);
}

void FrmOption::setCaptions() {
    const Language &lang = m_data.language;
    setWindowTitle(lang.LoadText(TextTitle));
    for (int i = 0; i < ComboCount; ++i)
        Label1[i]->setText(lang.LoadText(TextFirstListLabel + i));
    Label2->setText(lang.LoadText(TextPowerOnText));
    // Six boxes behind one label: each is heard by the label and its place.
    for (int i = 0; i < 6; ++i)
        DialogKit::NameAfterLabel(Text1[i], Label2, QString::number(i + 1));
    for (int i = 0; i < 4; ++i)
        Check1[i]->setText(lang.LoadText(TextFirstCheck + i));
    for (int i = 0; i < 6; ++i)
        Frame2[i]->setTitle(lang.LoadText(TextFirstFrame + i));
    DialogKit::SetOkCancelTexts(CommandOK, CommandCancel, lang);
}

void FrmOption::fillLists() {
    QStringList used;
    // Combo1(0) lists the number of each record with Used == 1 and a nonzero ChNo, in the order
    // the records stand in data.channels.
    for (const FreData &rec : m_data.channels)
        if (rec.Used == 1 && rec.ChNo != 0)
            used << QString::number(rec.ChNo);
    Combo1[0]->clear();
    Combo1[0]->addItems(used);
    // Lists 1 to 15 take their entries from SettingsTexts by list index.
    for (int i = 1; i < ComboCount; ++i) {
        Combo1[i]->clear();
        Combo1[i]->addItems(SettingsTexts::OptionItems(m_data.language, i));
    }

    // The first row holds the display mode and, beside it, the second selector within the
    // width of the first selector below them.
    const int gap = Twips::ToPixels(SecondSelectorGapTwips, this);
    // The widths are taken after the entries are added, since the size hints depend on them. With
    // a 5-pixel gap and hints of 100 for list 8, 60 for 13, 120 for 12 and 80 for 0, the row width
    // is max(120, 80, 165) = 165; lists 12 and 0 get 165 and list 13 gets 60.
    m_secondWidth = Combo1[13]->sizeHint().width();
    m_firstRowWidth = std::max({Combo1[12]->sizeHint().width(), Combo1[0]->sizeHint().width(),
                                Combo1[8]->sizeHint().width() + gap + m_secondWidth});
    Combo1[12]->setFixedWidth(m_firstRowWidth);
    Combo1[0]->setFixedWidth(m_firstRowWidth);
    Combo1[13]->setFixedWidth(m_secondWidth);
}

void FrmOption::showData() {
    // With no used channel, the memory list gets no selection. Otherwise it looks for WorkChannel
    // + 1, so a stored 0 looks for "1".
    if (Combo1[0]->count() == 0)
        Combo1[0]->setCurrentIndex(-1);
    else
        DialogKit::SelectText(Combo1[0], QString::number(m_work.WorkChannel + 1));
    for (int i = 1; i < ComboCount; ++i) {
        // Read through the member pointer: for i = 2 this is m_work.TotIndex.
        const int value = m_work.*ComboField[i];
        if (storesNumber(i))
            DialogKit::SelectText(Combo1[i], QString::number(value));
        else
            DialogKit::SelectPosition(Combo1[i], value);
    }
    // m_loaded is still false here, so hiding the second selector does not clear the stored
    // VfoMemB.
    applyDisplayModeRule();

    Check1[0]->setChecked(m_work.RealTimeSave == 1);
    Check1[1]->setChecked(m_work.ChannelMenuLock == 1);
    // Inverted: the box is checked when InitAllowed is 0.
    Check1[2]->setChecked(1 - m_work.InitAllowed == 1);
    Check1[3]->setChecked(m_work.FunctionLock == 1);

    // The trimmed text is padded with spaces or cut to exactly six characters, so text.at(i)
    // exists for every box; "AB" fills the first two boxes and leaves four empty.
    const QString text =
        TrimText(m_work.PowerOnText.raw()).leftJustified(6, QLatin1Char(' '), true);
    for (int i = 0; i < 6; ++i)
        Text1[i]->setText(text.at(i) == QLatin1Char(' ') ? QString() : QString(text.at(i)));
}

// Display mode at position 0 shows the second selector and shrinks Combo1(8) so the pair fills the
// row, for example 165 - 60 - 5 = 100. It also disables Combo1(12). Any other position widens
// Combo1(8) to the full row, resets and hides the second selector, and enables Combo1(12).
void FrmOption::applyDisplayModeRule() {
    const int gap = Twips::ToPixels(SecondSelectorGapTwips, this);
    if (Combo1[8]->currentIndex() == 0) {
        Combo1[13]->show();
        Combo1[8]->setFixedWidth(m_firstRowWidth - m_secondWidth - gap);
        Combo1[12]->setEnabled(false);
    } else {
        Combo1[8]->setFixedWidth(m_firstRowWidth);
        // Once loaded, this change reaches onComboChanged(13) and stores position 0. No signal
        // comes when position 0 was already selected, which the lines below cover.
        Combo1[13]->setCurrentIndex(0);
        // Also when the selector already showed its first entry over a stored value it has
        // no entry for: the hidden selector means "VFO".
        if (m_loaded)
            m_work.VfoMemB = 0;
        Combo1[13]->hide();
        Combo1[12]->setEnabled(true);
    }
}

void FrmOption::onComboChanged(int i) {
    if (!m_loaded)
        return;
    QComboBox *combo = Combo1[i];
    // The memory list stores the chosen channel number minus one, so a selected "12" stores 11. No
    // selection stores 0.
    if (i == 0) {
        m_work.WorkChannel = static_cast<std::int16_t>(
            combo->currentIndex() < 0 ? 0 : NumberOr(combo->currentText(), 1) - 1);
        return;
    }
    // A cleared list (index -1) leaves its field as it was.
    if (combo->currentIndex() < 0)
        return;
    // For example, a mic gain entry "3" stores 3, while scan mode at position 2 stores 2.
    m_work.*ComboField[i] = static_cast<std::int16_t>(
        storesNumber(i) ? NumberOr(combo->currentText(), 0) : combo->currentIndex());
    if (i == 8)
        applyDisplayModeRule();
}

// clicked fires only on user action, not on setChecked, so showData's settings never come back
// through here.
void FrmOption::onCheckClicked(int i) {
    const std::int16_t v = Check1[i]->isChecked() ? 1 : 0;
    switch (i) {
    case 0:
        m_work.RealTimeSave = v;
        break;
    case 1:
        m_work.ChannelMenuLock = v;
        break;
    case 2:
        // Stored inverted, matching the way showData checks the box.
        m_work.InitAllowed = static_cast<std::int16_t>(1 - v);
        break;
    case 3:
        m_work.FunctionLock = v;
        break;
    }
}

void FrmOption::commit() {
    QString text;
    // An empty box contributes a space, so the stored text always has six characters; boxes "A",
    // empty and "C" followed by three empty boxes give "A C   ".
    for (const PowerOnCharBox *box : Text1)
        text += box->text().isEmpty() ? QStringLiteral(" ") : box->text().left(1);
    m_work.PowerOnText.setText(text);
    // Compared with m_opened, the copy made at construction, so changed() reports against the
    // settings at opening.
    m_changed = !(m_work == m_opened);
    // The whole copy goes through the channel-table editor as an options change; this dialog only
    // reads data.option().
    m_data.editor().SetOption(m_work, DataChange::Kind::Options);
    accept();
}
