/*
 * Builds a display-only dialog for a decoded dealer block: thirteen fields (one of them
 * multi-line), two combo boxes and the labels that name them. The constructor builds the widgets
 * first, then sets the captions from fixed English/Chinese pairs, then fills the values; both
 * later steps dereference the widget arrays, so they must come after buildForm. A field's index in
 * Text1 follows the order of the value table in showData, while a label's index follows
 * LabelTexts; the layout tables in buildForm pair them up.
 */
#include "FrmEMG.h"

#include "Bands.h"
#include "DialogKit.h"
#include "FileHeader.h"
#include "Language.h"
#include "Messages.h"
#include "ProgramData.h"
#include "TextHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The gap between a label and its field, in twips, passed on to DialogKit::LabelGrid.
constexpr int LabelGapTwips = 50;
// The one Text1 slot built as a QPlainTextEdit; showData's value table must keep Description at
// this same index.
constexpr int DescriptionBox = 4;

// Label captions by index of Label1; Label2 (area code) and the frame apart.
constexpr TextPair LabelTexts[15] = {
    {"Manufacture Code", "生产批号"},
    {"Radio Type", "机型"},
    {"Frequency", "频段"},
    {"Serial Number", "序列号"},
    {"Producted Date", "出厂日期"},
    {"Maintained Date", "维修日期"},
    {"Maintained", "维修原因"},
    {"Description", ""},
    {"MCU Version", "MCU版本"},
    {"User Code", "客户代码"},
    {"Dealer Code", "经销商代码"},
    {"Stock Date", "入库时间"},
    {"Sell Date", "销售时间"},
    {"Seller", "经手人"},
    {"FW Version", "固件版本"},
};
constexpr TextPair FormText{"Embedded Message", "嵌入信息"};
constexpr TextPair AreaText{"Area Code", "销售区号"};
constexpr TextPair DealerFrameText{"Dealer Information", "经销商信息"};

// This window knows only English (1) and, for every other index, Chinese.
QString pick(const TextPair &pair, int languageIndex) {
    // Only Language::English selects English; every other index selects Chinese. The literals are
    // read as UTF-8 bytes.
    return QString::fromUtf8(languageIndex == Language::English ? pair.english : pair.chinese);
}

QLabel *rightAligned(QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

FrmEMG::FrmEMG(ProgramData &data, QWidget *parent) : FrmEMG(data.dealer, data.language, parent) {}

FrmEMG::FrmEMG(const DealerInfo &dealer, const Language &language, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEMG"));
    DialogKit::ApplyLanguageFont(this, language);
    buildForm();
    setCaptions(language.index());
    showData(dealer);
}

void FrmEMG::buildForm() {
    // The description box gets a fixed height of four lines of its font plus 12 pixels; every
    // other slot becomes a single-line edit.
    for (int i = 0; i < 13; ++i) {
        if (i == DescriptionBox) {
            auto *box = new QPlainTextEdit(this);
            const QFontMetrics fm(box->font());
            box->setFixedHeight(fm.lineSpacing() * 4 + 12);
            Text1[i] = box;
        } else {
            Text1[i] = new QLineEdit(this);
        }
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        // Each combo box widens to fit its longest entry.
        Combo1[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    for (int i = 0; i < 15; ++i)
        Label1[i] = rightAligned(this);
    Label2 = rightAligned(this);

    // The grid lives in its own widget, and each row's widgets are re-parented into it so that the
    // grid manages them.
    auto *left = new QWidget(this);
    QGridLayout *grid = DialogKit::LabelGrid(left, LabelGapTwips);
    grid->setContentsMargins(0, 0, 0, 0);
    // (label, field) in reading order; the identity first, versions last.
    const std::pair<QLabel *, QWidget *> rows[] = {
        {Label2, Text1[0]},      {Label1[0], Text1[6]},  {Label1[9], Text1[7]},
        {Label1[1], Combo1[0]},  {Label1[2], Combo1[1]}, {Label1[3], Text1[1]},
        {Label1[4], Text1[2]},   {Label1[5], Text1[3]},  {Label1[8], Text1[5]},
        {Label1[14], Text1[12]},
    };
    // Each label is paired with the field that holds its value; for example, Label1[0]
    // ("Manufacture Code") goes with Text1[6], which showData fills from ManufactureCode.
    int row = 0;
    for (auto [label, field] : rows) {
        label->setParent(left);
        field->setParent(left);
        // A buddy links the label to its field, so the label's mnemonic moves focus there.
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // "Maintained" above "Description", both beside the description box.
    auto *pairLabels = new QWidget(left);
    // The two labels are stacked with a stretch below them, so both sit level with the top of the
    // taller description box.
    auto *v = new QVBoxLayout(pairLabels);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Label1[6]->setParent(pairLabels);
    Label1[7]->setParent(pairLabels);
    v->addWidget(Label1[6]);
    v->addWidget(Label1[7]);
    v->addStretch(1);
    Text1[DescriptionBox]->setParent(left);
    // After the loop, `row` is 10, so the description row comes last.
    grid->addWidget(pairLabels, row, 0);
    grid->addWidget(Text1[DescriptionBox], row, 1);
    grid->setColumnStretch(1, 1);

    Frame1 = new QGroupBox(this);
    QGridLayout *dealerGrid = DialogKit::LabelGrid(Frame1, LabelGapTwips);
    // Label1[10..13] pair with Text1[8..11]: dealer code, stock date, sell date and seller, in
    // showData's order.
    for (int k = 0; k < 4; ++k) {
        QLabel *label = Label1[10 + k];
        QWidget *field = Text1[8 + k];
        label->setParent(Frame1);
        field->setParent(Frame1);
        label->setBuddy(field);
        dealerGrid->addWidget(label, k, 0);
        dealerGrid->addWidget(field, k, 1);
    }
    dealerGrid->setColumnStretch(1, 1);
    // The stretch in the empty fifth row keeps the four dealer rows at the top of the frame.
    dealerGrid->setRowStretch(4, 1);

    CommandClose = new QPushButton(this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    CommandHelp = new QPushButton(this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    // Close is the default button, so Enter closes the dialog; Help has no connection.
    CommandClose->setDefault(true);
    connect(CommandClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CommandClose);
    buttons->addWidget(CommandHelp);

    auto *right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addStretch(1);
    auto *top = new QHBoxLayout;
    // The left column gets three parts of any spare width, and the dealer frame gets two.
    top->addWidget(left, 3);
    top->addLayout(right, 2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Every field and combo box is disabled, then kept readable, since the dialog only displays
    // data.
    for (QWidget *w : Text1) {
        w->setEnabled(false);
        DialogKit::KeepReadableWhenDisabled(w);
    }
    for (QComboBox *c : Combo1) {
        c->setEnabled(false);
        DialogKit::KeepReadableWhenDisabled(c);
    }
    // Close is the only enabled input apart from Help, so it starts with the focus.
    CommandClose->setFocus();
}

void FrmEMG::setCaptions(int languageIndex) {
    setWindowTitle(pick(FormText, languageIndex));
    Label2->setText(pick(AreaText, languageIndex));
    for (int i = 0; i < 15; ++i)
        Label1[i]->setText(pick(LabelTexts[i], languageIndex));
    // The description box stands beside two labels, which name it together.
    Text1[DescriptionBox]->setAccessibleName(
        DialogKit::SpokenCaption(Label1[6]->text() + QLatin1Char(' ') + Label1[7]->text()));
    Frame1->setTitle(pick(DealerFrameText, languageIndex));
    CommandClose->setText(pick(Msg::Close, languageIndex));
    CommandHelp->setText(pick(Msg::Help, languageIndex));
}

void FrmEMG::showData(const DealerInfo &d) {
    for (int code = 0; code < Bands::Count; ++code)
        Combo1[1]->addItem(Bands::BandText(code));
    Combo1[0]->clear();
    Combo1[0]->addItem(ModelDisplayName(d.RadioModelText));
    Combo1[0]->setCurrentIndex(0);
    // BandCode is used directly as a list index; a negative or too-large code selects the first
    // entry.
    Combo1[1]->setCurrentIndex(d.BandCode >= 0 && d.BandCode < Combo1[1]->count() ? d.BandCode : 0);
    // This order defines what each Text1 index holds.
    const QString *texts[13] = {
        &d.AreaCode,   &d.SerialNumber,    &d.ProductDate, &d.MaintainDate, &d.Description,
        &d.McuVersion, &d.ManufactureCode, &d.UserCode,    &d.DealerCode,   &d.StockDate,
        &d.SellDate,   &d.Seller,          &d.FwVersion};
    for (int i = 0; i < 13; ++i) {
        const QString text = CutAtNul(*texts[i]);
        if (auto *line = qobject_cast<QLineEdit *>(Text1[i])) {
            line->setText(text);
            // Moving the cursor to 0 makes a long value show its start rather than its end.
            line->setCursorPosition(0);
        } else if (auto *box = qobject_cast<QPlainTextEdit *>(Text1[i])) {
            box->setPlainText(text);
        }
    }
}

// The text is read according to the widget's actual type; any other widget gives an empty string.
QString FrmEMG::fieldText(int i) const {
    if (auto *line = qobject_cast<QLineEdit *>(Text1[i]))
        return line->text();
    if (auto *box = qobject_cast<QPlainTextEdit *>(Text1[i]))
        return box->toPlainText();
    return QString();
}
