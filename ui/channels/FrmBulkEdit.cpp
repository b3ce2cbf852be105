/*
 * Builds a dialog with one combo per field that bulk editing can set, each opening with the
 * unchanged entry, and turns the choices into BulkValues. The combos sit in m_fields by Field, so
 * the constructor, toneTypeChosen and values all find them by the same enum. A tone's value combo
 * starts disabled and is refilled whenever its type combo changes. values reads each combo's index
 * less one, so index 0 yields no value.
 */
#include "FrmBulkEdit.h"

#include "ChannelField.h"
#include "ChannelTexts.h"
#include "DialogKit.h"
#include "EditTexts.h"
#include "Language.h"
#include "TextHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Gap in twips between a caption and its list, handed to DialogKit::LabelGrid.
constexpr int LabelGapTwips = 120;

QString oneLine(const QString &header) {
    // A two-line header joined by CR LF becomes one line; simplified also folds other line breaks
    // and runs of spaces.
    return QString(header).replace(QLatin1String("\r\n"), QLatin1String(" ")).simplified();
}
} // namespace

FrmBulkEdit::FrmBulkEdit(const Language &language, const ChannelTexts &texts, int selectedCount,
                         const QList<int> &heldBandwidths, QWidget *parent)
    : QDialog(parent), m_language(language), m_bandwidthAll(texts.bandwidthAll) {
    setObjectName(QStringLiteral("FrmBulkEdit"));
    DialogKit::ApplyLanguageFont(this, language);
    setWindowTitle(language.LoadText(EditText::BulkTitle));
    auto *layout = new QVBoxLayout(this);
    auto *count = new QLabel(language.LoadText(EditText::BulkSelected).arg(selectedCount), this);
    count->setObjectName(QStringLiteral("LabelCount"));
    layout->addWidget(count);
    auto *fields = new QWidget(this);
    QGridLayout *grid = DialogKit::LabelGrid(fields, LabelGapTwips);
    grid->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fields);

    const QString unchanged = language.LoadText(EditText::BulkUnchanged);
    const auto caption = [&texts](ChannelField f) { return oneLine(ChannelFieldHeader(texts, f)); };
    struct Row {
        Field field;
        QString label;
        QStringList items;
    };
    // One row per Field, in the enum's order; the tone value rows have no caption and no items,
    // since toneTypeChosen fills their lists.
    const Row rows[] = {
        {Bandwidth, caption(ChannelField::Bandwidth), texts.bandwidthChoices(heldBandwidths)},
        {Power, caption(ChannelField::Power), texts.power},
        {BusyLock, caption(ChannelField::BusyLock), texts.busyLock},
        {TxBan, caption(ChannelField::TxBan), texts.txBan},
        {ScanAdd, caption(ChannelField::ScanAdd), texts.scanAdd},
        {Reverse, caption(ChannelField::Reverse), texts.reverse},
        {Net, caption(ChannelField::Net), texts.net},
        {RxToneType, caption(ChannelField::RxTone), texts.codeType},
        {RxToneValue, QString(), {}},
        {TxToneType, caption(ChannelField::TxTone), texts.codeType},
        {TxToneValue, QString(), {}},
        {SqlCon, caption(ChannelField::SqlCon), texts.sqlCon},
    };
    int at = 0;
    QString lastCaption;
    for (const Row &row : rows) {
        auto *combo = new QComboBox(fields);
        // The object name carries the Field number, for example Combo_7 for the receive tone type.
        combo->setObjectName(QStringLiteral("Combo_%1").arg(int(row.field)));
        combo->addItem(unchanged);
        combo->addItems(row.items);
        // Each Field below FieldCount is listed once in rows, so every m_fields slot holds a combo
        // before the lookups below.
        m_fields[row.field] = combo;
        auto *label = new QLabel(row.label, fields);
        label->setBuddy(combo);
        if (row.label.isEmpty()) {
            // A tone's value has no caption of its own on the screen; a listener hears it
            // by the tone it belongs to.
            auto *spoken = new QLabel(lastCaption, fields);
            spoken->setBuddy(combo);
            spoken->hide();
        }
        // Holds the previous row's caption, which for each tone value row is its tone type's
        // caption.
        lastCaption = row.label;
        grid->addWidget(label, at, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(combo, at, 1);
        ++at;
    }
    // Until a type is chosen there are no tones to pick.
    m_fields[RxToneValue]->setEnabled(false);
    m_fields[TxToneValue]->setEnabled(false);
    connect(m_fields[RxToneType], &QComboBox::currentIndexChanged, this,
            [this] { toneTypeChosen(RxToneType, RxToneValue); });
    connect(m_fields[TxToneType], &QComboBox::currentIndexChanged, this,
            [this] { toneTypeChosen(TxToneType, TxToneValue); });

    const DialogKit::OkCancel buttons = DialogKit::AddOkCancelRow(this, layout);
    DialogKit::SetOkCancelTexts(buttons.ok, buttons.cancel, language);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmBulkEdit::toneTypeChosen(Field type, Field value) {
    // The list of tones follows the type: CTCSS tones or DCS codes; a type left unchanged or
    // off has none.
    QComboBox *values = m_fields[value];
    // The position in the type list, -1 for the unchanged entry; position 1 offers CTCSS tones and
    // 2 DCS codes, and any other leaves only the unchanged entry.
    const int position = m_fields[type]->currentIndex() - 1;
    // Clearing drops any earlier tone choice, so a new type puts the value back to unchanged.
    values->clear();
    values->addItem(m_language.LoadText(EditText::BulkUnchanged));
    if (position == 1)
        values->addItems(CtcssTable());
    else if (position == 2)
        values->addItems(ChannelTexts::DcsList());
    values->setEnabled(position == 1 || position == 2);
}

ChannelTableEditor::BulkValues FrmBulkEdit::values() const {
    auto chosen = [this](Field f) -> std::optional<int> {
        const int i = m_fields[f]->currentIndex();
        // For example, index 3 gives 2, and index 0 (unchanged) gives no value.
        return i >= 1 ? std::optional<int>(i - 1) : std::nullopt;
    };
    ChannelTableEditor::BulkValues v;
    // The bandwidth list may lack entries of the three; the record keeps the position among all.
    if (chosen(Bandwidth))
        v.bandwidth = ListPositionOf(m_bandwidthAll, m_fields[Bandwidth]->currentText(), 0);
    v.power = chosen(Power);
    v.busyLock = chosen(BusyLock);
    v.txBan = chosen(TxBan);
    v.scanAdd = chosen(ScanAdd);
    v.reverse = chosen(Reverse);
    v.net = chosen(Net);
    v.rxToneType = chosen(RxToneType);
    // A tone value is a position in the list that toneTypeChosen filled for the chosen type.
    v.rxToneValue = chosen(RxToneValue);
    v.txToneType = chosen(TxToneType);
    v.txToneValue = chosen(TxToneValue);
    v.sqlCon = chosen(SqlCon);
    return v;
}
