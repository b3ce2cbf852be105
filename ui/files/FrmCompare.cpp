/*
 * Builds a read-only dialog listing how the current data differ from another side, taken from one
 * call to Compare::Differences. Channel differences are grouped by channel into one row each, with
 * a column per channel field. Each band or settings difference gets a row of its own, with its
 * value cell spanning all field columns. Changed cells get the theme's colour and show "before →
 * after". fitColumns then sizes the columns and the dialog to the screen. With no differences,
 * only the heading is shown.
 */
#include "FrmCompare.h"

#include "ChannelField.h"
#include "DialogKit.h"
#include "DifferenceTexts.h"
#include "Language.h"
#include "SafeTextKeys.h"
#include "Theme.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {
// The spaces around the arrow let fitColumns, which splits at spaces, wrap "old →" above "new".
const QString Arrow = QStringLiteral(" \u2192 ");
} // namespace

QColor FrmCompare::ChangedColor() {
    return Theme::ChangedCell(QApplication::palette());
}

FrmCompare::FrmCompare(const Language &language, const Compare::Side &current,
                       const Compare::Side &other, const QString &otherName, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCompare"));
    setWindowTitle(language.LoadText(SafeText::CompareCaption));
    DialogKit::ApplyLanguageFont(this, language);

    // m_count counts differences, not rows: three differing fields of one channel give a count of
    // 3 but only one row.
    const QList<Difference> differences = Compare::Differences(current, other);
    m_count = static_cast<int>(differences.size());
    const DifferenceTexts texts(language);

    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("Heading"));
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("Differences"));
    m_table->setAccessibleName(windowTitle());
    // Tab goes on to the next control; the arrows move between the cells.
    m_table->setTabKeyNavigation(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    layout->addWidget(m_table, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(language.LoadText(101));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // The early return skips the headers, the rows and fitColumns; only the heading and the OK
    // button stay.
    if (differences.isEmpty()) {
        m_heading->setText(language.LoadText(SafeText::Identical));
        m_table->setVisible(false);
        return;
    }
    m_heading->setText(language.LoadText(SafeText::DiffersFrom).arg(otherName));

    // The item, then a channel's fields in listing order.
    QStringList headers{language.LoadText(SafeText::ColumnItem)};
    // Newlines become spaces because fitColumns splits words only at spaces. A kept newline would
    // make two header lines measure as one long word.
    for (ChannelField field : ChannelFields)
        headers.append(
            ChannelFieldHeader(texts.texts(), field).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_table->setColumnCount(ChannelFieldCount + 1);
    m_table->setHorizontalHeaderLabels(headers);

    // Channels first (one row each, in channel order), then band and settings, one a row.
    struct Changed {
        std::set<ChannelField> fields;
        bool wholeRow = false; // in use on one side only
    };
    // The map merges every difference of one channel into a single entry and keeps channels in
    // ascending order, which gives the row order.
    std::map<int, Changed> changedChannels;
    QList<Difference> settings;
    for (const Difference &d : differences) {
        if (d.area != Difference::Area::Channel) {
            settings.append(d);
            continue;
        }
        Changed &changed = changedChannels[d.channel];
        // A difference whose field maps to a channel column marks only that column. One with no
        // column marks the whole row.
        if (const auto field = Compare::ChannelFieldOf(d.field))
            changed.fields.insert(*field);
        else
            changed.wholeRow = true;
    }
    auto cell = [this](int row, int column, const QString &text, bool changed) {
        auto *item = new QTableWidgetItem(text);
        if (changed)
            item->setBackground(ChangedColor());
        m_table->setItem(row, column, item);
    };
    int row = 0;
    // One row per changed channel plus one per band or settings difference.
    m_table->setRowCount(static_cast<int>(changedChannels.size() + settings.size()));
    for (const auto &[channel, changed] : changedChannels) {
        // This Difference is built only so PlaceName can name the row's channel.
        Difference place;
        place.area = Difference::Area::Channel;
        place.channel = channel;
        cell(row, 0, Compare::PlaceName(place, language), false);
        int column = 1;
        for (ChannelField field : ChannelFields) {
            const QString before = texts.cellText(current.channels[channel], field);
            const QString after = texts.cellText(other.channels[channel], field);
            // A whole-row mark colours only cells with text on at least one side. A field that is
            // blank on both sides stays plain.
            const bool marked = (changed.wholeRow && (!before.isEmpty() || !after.isEmpty())) ||
                                changed.fields.count(field) > 0;
            cell(row, column++, marked ? before + Arrow + after : before, marked);
        }
        ++row;
    }
    for (const Difference &d : settings) {
        QString item = Compare::PlaceName(d, language);
        // Band rows show the place alone; other settings add the field name after a colon.
        if (d.area != Difference::Area::Band)
            item += QStringLiteral(": ") + Compare::FieldName(d, language);
        cell(row, 0, item, false);
        cell(row, 1, texts.valueText(d, d.oldValue) + Arrow + texts.valueText(d, d.newValue), true);
        // The value spans every field column, so fitColumns leaves it out when measuring column
        // 1's words.
        m_table->setSpan(row, 1, 1, ChannelFieldCount);
        ++row;
    }
    fitColumns();
}

void FrmCompare::fitColumns() {
    // Every column keeps room for its longest word; when the texts on one line would be wider
    // than the screen, the rest of the screen is shared in proportion to what each column's
    // texts would take, and longer texts wrap at their spaces ("old ->" over "new").
    m_table->setWordWrap(true);
    QHeaderView *header = m_table->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_table->resizeColumnsToContents();
    const int columns = m_table->columnCount();
    const QFontMetrics fm = m_table->fontMetrics();
    const QFontMetrics headerFm = header->fontMetrics();
    // The padding adds the focus-frame margin (plus one) and the header margin on both sides; it
    // goes on top of the longest word.
    const int padding =
        2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) +
        header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) * 2;
    auto longestWord = [](const QFontMetrics &metrics, const QString &text) {
        int widest = 0;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        return widest;
    };
    std::vector<int> natural(columns), least(columns);
    int naturalSum = 0;
    int leastSum = 0;
    for (int c = 0; c < columns; ++c) {
        natural[c] = m_table->columnWidth(c);
        int words = 0;
        if (const QTableWidgetItem *h = m_table->horizontalHeaderItem(c))
            words = longestWord(headerFm, h->text());
        // Only cells spanning one column count; otherwise a long settings value would force column
        // 1 wide.
        for (int r = 0; r < m_table->rowCount(); ++r)
            if (m_table->columnSpan(r, c) == 1)
                if (const QTableWidgetItem *item = m_table->item(r, c))
                    words = std::max(words, longestWord(fm, item->text()));
        // A column's least width never exceeds its natural width, so shrinking never widens
        // anything.
        least[c] = std::min(natural[c], words + padding);
        naturalSum += natural[c];
        leastSum += least[c];
    }

    const QMargins margins = layout()->contentsMargins();
    // The chrome is the width outside the columns: the layout's side margins, the table's frame on
    // both sides and a vertical scroll bar.
    const int chrome = margins.left() + margins.right() + 2 * m_table->frameWidth() +
                       m_table->verticalScrollBar()->sizeHint().width();
    const QScreen *shown = parentWidget() ? parentWidget()->screen() : screen();
    // The window frame the window manager adds is not known before the window shows.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    // 1024 is used when no screen is known.
    const int screenWidth = shown ? shown->availableGeometry().width() : 1024;
    // room is never below leastSum, so the share below never goes negative; the dialog may then be
    // wider than the screen.
    const int room = std::max(screenWidth - frame - chrome, leastSum);
    if (naturalSum > room) {
        // Example: with room 1000, leastSum 600 and naturalSum 1400, share is 400 and stretch 800.
        // A column with natural 300 and least 100 gets 100 + 400·200/800 = 200. Rounding down can
        // leave the total a few pixels under room.
        const int share = room - leastSum;
        const int stretch = std::max(naturalSum - leastSum, 1);
        int given = 0;
        for (int c = 0; c < columns; ++c) {
            // The product is taken in long long so that wide tables cannot overflow int.
            const int extra =
                static_cast<int>(static_cast<long long>(share) * (natural[c] - least[c]) / stretch);
            m_table->setColumnWidth(c, least[c] + extra);
            given += least[c] + extra;
        }
        naturalSum = given;
    }
    // Each header is wrapped to its column width less the padding. The tallest result sets the
    // header's minimum height.
    int headerHeight = header->sizeHint().height();
    for (int c = 0; c < columns; ++c)
        if (const QTableWidgetItem *h = m_table->horizontalHeaderItem(c))
            headerHeight = std::max(
                headerHeight,
                headerFm.boundingRect(QRect(0, 0, m_table->columnWidth(c) - padding, 10000),
                                      Qt::TextWordWrap, h->text())
                        .height() +
                    padding);
    header->setMinimumHeight(headerHeight);
    m_table->resizeRowsToContents();
    // The width is capped at the screen less the estimated frame; the height starts at 480.
    resize(std::min(naturalSum + chrome, screenWidth - frame), 480);
}
