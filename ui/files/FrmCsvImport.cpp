/*
 * Builds the CSV import dialog: three radio buttons pick a ChannelCsvImport mode, and each change
 * of mode reruns ChannelCsvImport::Build on the current channels and the rows read. The resulting
 * plan's report fills a CsvReportModel, shown in a read-only table, and its counts fill a summary
 * label. The dialog owns the moved-in read result but only refers to the language and current
 * table, so those two must outlive it. setMode and a click on a button both end in rebuild, which
 * also decides whether OK is enabled; the caller reads plan() after accept.
 */
#include "FrmCsvImport.h"

#include "CsvReportModel.h"
#include "DialogKit.h"
#include "Language.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Text keys passed to Language::LoadText; the text of SummaryKey must take four arguments, filled
// in the order rebuild gives them.
constexpr int TitleKey = 6202;
constexpr int ModeCaptionKey = 6203;
constexpr int ReplaceKey = 6204;
constexpr int MergeKey = 6205;
constexpr int AppendKey = 6206;
constexpr int SummaryKey = 6214;
} // namespace

FrmCsvImport::FrmCsvImport(const Language &language, const ChannelTable &current,
                           ChannelCsv::ReadResult read, QWidget *parent)
    : QDialog(parent), m_language(language), m_current(current), m_read(std::move(read)) {
    setObjectName(QStringLiteral("FrmCsvImport"));
    setWindowTitle(language.LoadText(TitleKey));
    DialogKit::ApplyLanguageFont(this, language);

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(language.LoadText(ModeCaptionKey), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_modes = new QButtonGroup(this);
    // Each choice's object name, caption key and mode; the mode's integer value doubles as the
    // button's id in m_modes, so idClicked and setMode convert between the two.
    const struct {
        const char *name;
        int key;
        ChannelCsvImport::Mode mode;
    } choices[] = {{"optReplace", ReplaceKey, ChannelCsvImport::Mode::Replace},
                   {"optMerge", MergeKey, ChannelCsvImport::Mode::Merge},
                   {"optAppend", AppendKey, ChannelCsvImport::Mode::Append}};
    for (const auto &c : choices) {
        auto *b = new QRadioButton(language.LoadText(c.key), group);
        b->setObjectName(QString::fromLatin1(c.name));
        // Only the button matching the starting m_mode begins checked.
        b->setChecked(c.mode == m_mode);
        groupLayout->addWidget(b);
        m_modes->addButton(b, static_cast<int>(c.mode));
    }
    layout->addWidget(group);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_model = new CsvReportModel(language, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("tblReport"));
    m_view->setAccessibleName(windowTitle());
    // Tab goes on to the next control; the arrows move between the rows.
    m_view->setTabKeyNavigation(false);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // Fixed row heights: a report of thousands of rows is laid out without measuring each.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the font's line height plus six pixels, with no per-row measuring.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setWordWrap(false);
    layout->addWidget(m_view, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("CommandOK"));
    m_ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    DialogKit::SetOkCancelTexts(m_ok, cancel, language);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // A click converts the button id back to a Mode; setMode then re-checks that button, which the
    // click has already checked.
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int id) { setMode(static_cast<ChannelCsvImport::Mode>(id)); });
    // The first plan is built here, so the table, summary and OK state match the starting mode
    // when the dialog opens.
    rebuild();
    const QFontMetrics fm = fontMetrics();
    // Column widths come from sample strings measured in the dialog's font, so they follow the
    // language font applied above.
    m_view->setColumnWidth(CsvReportModel::LineColumn,
                           fm.horizontalAdvance(QStringLiteral("000000")));
    m_view->setColumnWidth(CsvReportModel::CellColumn,
                           fm.horizontalAdvance(QStringLiteral("DtcsPolarity0")));
    m_view->setColumnWidth(CsvReportModel::ResultColumn,
                           fm.horizontalAdvance(QStringLiteral("row refused00")));
    // Starting size in character cells: 110 widths of 'x' by 30 line heights.
    resize(fm.horizontalAdvance(QLatin1Char('x')) * 110, fm.height() * 30);
}

// Lets a caller change mode without a click: the matching button is checked so the buttons and
// m_mode agree, then the plan is rebuilt.
void FrmCsvImport::setMode(ChannelCsvImport::Mode mode) {
    m_mode = mode;
    if (QAbstractButton *b = m_modes->button(static_cast<int>(mode)))
        b->setChecked(true);
    rebuild();
}

void FrmCsvImport::rebuild() {
    // Each rebuild starts from the unchanged m_current and m_read and replaces the previous plan,
    // so switching modes back and forth gives the same plan each time.
    m_plan = ChannelCsvImport::Build(m_current, m_read, m_mode);
    m_model->setEntries(m_plan.report);
    // The four counts fill the text's placeholders in the order taken, rows, changed, refused.
    m_summary->setText(m_language.LoadText(SummaryKey)
                           .arg(m_plan.taken)
                           .arg(m_plan.rows)
                           .arg(m_plan.changed)
                           .arg(m_plan.refused));
    // Nothing to take: only Cancel is left (a replace never empties the channels for nothing).
    m_ok->setEnabled(m_plan.taken > 0);
}
