#include "FrmMain.h"

#include "DealerTexts.h"
#include "Icons.h"
#include "Language.h"
#include "LimitedTextEdit.h"
#include "PortProblem.h"
#include "SetOSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace SetO {

namespace {
// Text1 index -> length limit in characters.
constexpr int BoxLimits[14] = {4, 16, 16, 16, 64, 16, 8, 4, 16, 16, 16, 16, 4, 16};
// Text1 indexes of the boxes whose text goes into the radio: one byte per character.
constexpr int WrittenBoxes[] = {8, 9, 10, 11, 12};
// Text1 indexes of the boxes a write never sends: they show what the radio holds, and
// stay selectable so that their text can be copied.
constexpr int ShownOnlyBoxes[] = {0, 1, 2, 3, 5, 6, 7, 13};

// A message box at least as wide as its title needs beside the window manager's icon and
// buttons (about five title-line heights), so that the title bar does not cut it short.
void LeaveRoomForTitle(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(box.windowTitle()) + 5 * (fm.height() + 8);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

QString trimTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
QString cutAtNul(const QString &s) {
    const qsizetype nul = s.indexOf(QChar(0));
    return nul >= 0 ? s.left(nul) : s;
}
} // namespace

FrmMain::FrmMain(SetOEnvironment environment, QWidget *parent)
    : QWidget(parent), m_env(std::move(environment)) {
    setWindowTitle(QString::fromLatin1(SetOText::WindowCaption));
    // Drawn at whatever size the desktop asks, as the installed icon is.
    setWindowIcon(Icons::Dealer());
    setObjectName(QStringLiteral("FrmMain"));
    m_port = m_env.makePort();
    m_comm = std::make_unique<ModComm>(*m_port, static_cast<DealerUser &>(*this));
    m_port->setListener(m_comm.get());

    // Start-up: defaults, the configured port checked against the ports that exist, the band
    // list, captions, the port refresh.
    m_comm->info() = InfoBeforeRead(m_env.today());
    buildControls();

    m_runPort = m_env.port.trimmed();
    m_configuredPort = m_runPort.isEmpty() ? SetOSetup::ReadComPort(setupPath()) : m_runPort;
    if (m_env.fixedPortList) {
        QStringList fixed;
        for (int n = 1; n <= 256; ++n)
            fixed << QStringLiteral("COM%1").arg(n);
        if (!m_runPort.isEmpty() && !fixed.contains(m_runPort))
            fixed << m_runPort;
        fillPortList(fixed);
    } else {
        const QStringList ports = portsNow();
        fillPortList(ports);
        if (ports.isEmpty())
            m_configuredPort.clear();
        else if (!ports.contains(m_configuredPort))
            m_configuredPort = ports.first();
    }
    if (!m_configuredPort.isEmpty()) {
        Combo2->setCurrentIndex(Combo2->findText(m_configuredPort));
        if (m_runPort.isEmpty())
            SetOSetup::WriteComPort(setupPath(), m_configuredPort);
    } else {
        Combo2->setCurrentIndex(-1);
        Combo2->setEditText(QString());
    }

    setCaptions();
    ShowByData(m_comm->info());

    ReShowComPortTimer = new QTimer(this);
    ReShowComPortTimer->setObjectName(QStringLiteral("ReShowComPortTimer"));
    ReShowComPortTimer->setInterval(1000);
    connect(ReShowComPortTimer, &QTimer::timeout, this, &FrmMain::ReShowComPortTimer_Timer);
    if (!m_env.fixedPortList)
        ReShowComPortTimer->start();
}

FrmMain::~FrmMain() {
    // The engine goes before the port it uses, and the port reports to nobody after it.
    m_comm->Shutdown();
    m_port->setListener(nullptr);
    m_comm.reset();
    m_port.reset();
}

QString FrmMain::setupPath() const {
    return SetOSetup::PathIn(m_env.programDir);
}

QString FrmMain::text(const TextPair &pair) const {
    return pair.text(m_env.language);
}

int FrmMain::twips(int value) const {
    return value * logicalDpiX() / 1440;
}

void FrmMain::buildControls() {
    auto makeLabel = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    for (int i = 0; i < 15; ++i)
        Label1.append(makeLabel(qPrintable(QStringLiteral("Label1_%1").arg(i))));
    Label2 = makeLabel("Label2");
    Label3 = makeLabel("Label3");

    for (int i = 0; i < 2; ++i) {
        auto *c = new QComboBox(this);
        c->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1.append(c);
    }
    Combo1[0]->setEnabled(false);
    Combo1[1]->addItems(BandTexts());
    Combo1[1]->setCurrentIndex(2);
    Combo1[1]->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    const QFontMetrics fm(font());
    // Room for the widest text a box of sixteen characters usually holds.
    const int boxWidth = fm.horizontalAdvance(QStringLiteral("2024-12-31 MMMMMM")) + 12;
    for (int i = 0; i < 14; ++i) {
        if (i == 4) {
            Text1.append(nullptr);
            continue;
        }
        auto *t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("Text1_%1").arg(i));
        t->setMaxLength(BoxLimits[i]);
        t->setMinimumWidth(boxWidth);
        t->installEventFilter(this);
        Text1.append(t);
    }
    Text1_4 = new LimitedTextEdit(BoxLimits[4], this);
    Text1_4->setObjectName(QStringLiteral("Text1_4"));
    Text1_4->setFixedHeight(fm.lineSpacing() * 3 + 12);
    Text1_4->installEventFilter(this);
    Text1_4->setReadOnly(true);
    Text1_4->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    for (int i : ShownOnlyBoxes)
        box(i)->setReadOnly(true);

    // What goes into the radio is one byte per character; wider characters cannot be kept.
    for (int i : WrittenBoxes) {
        QLineEdit *t = box(i);
        connect(t, &QLineEdit::textEdited, t, [t](const QString &s) {
            QString kept;
            for (const QChar c : s) {
                if (c.unicode() <= 0xFF)
                    kept += c;
            }
            if (kept != s) {
                const int pos = t->cursorPosition() - int(s.size() - kept.size());
                t->setText(kept);
                t->setCursorPosition(std::max(0, pos));
            }
        });
    }

    Check7 = new QCheckBox(this);
    Check7->setObjectName(QStringLiteral("Check7"));
    // The factory bit is shown as the radio has it; a write sends it back unchanged.
    Check7->setEnabled(false);
    Check8 = new QCheckBox(this);
    Check8->setObjectName(QStringLiteral("Check8"));

    // A port the system's listing does not show (a pseudo-terminal, a device link) can be
    // typed as its path.
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Combo2->setMinimumContentsLength(14);
    connect(Combo2, &QComboBox::activated, this, &FrmMain::Combo2_Activated);
    connect(Combo2->lineEdit(), &QLineEdit::editingFinished, this, &FrmMain::Combo2_Typed);

    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(this);
    Command3->setObjectName(QStringLiteral("Command3"));
    connect(Command1, &QPushButton::clicked, this, &FrmMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmMain::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton *b : {Command1, Command2, Command3})
        b->setAutoDefault(false);

    // Every caption ends 50 twips left of the control it names.
    const int gap = std::max(1, twips(50));
    auto grid = [gap](QGroupBox *frame) {
        auto *g = new QGridLayout(frame);
        g->setHorizontalSpacing(gap);
        g->setColumnStretch(1, 1);
        return g;
    };
    auto row = [this](QGridLayout *g, int r, QLabel *label, QWidget *control,
                      Qt::Alignment v = Qt::AlignVCenter) {
        g->addWidget(label, r, 0, Qt::AlignRight | v);
        g->addWidget(control, r, 1);
        m_captioned.append({label, control});
    };

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QGridLayout *g1 = grid(Frame1);
    row(g1, 0, Label1[0], Combo1[0]);
    row(g1, 1, Label1[1], Combo1[1]);
    row(g1, 2, Label2, box(0));
    row(g1, 3, Label1[2], box(1));
    row(g1, 4, Label1[3], box(2));
    row(g1, 5, Label1[4], box(3));
    row(g1, 6, Label1[6], box(5));
    row(g1, 7, Label1[14], box(13));
    auto *checks = new QHBoxLayout;
    checks->addWidget(Check7);
    checks->addSpacing(twips(300));
    checks->addWidget(Check8);
    checks->addStretch(1);
    g1->addLayout(checks, 8, 1);
    row(g1, 9, Label1[5], Text1_4, Qt::AlignTop);
    g1->setRowStretch(10, 1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    QGridLayout *g2 = grid(Frame2);
    const int dealerRows[][2] = {{7, 6}, {8, 7}, {9, 8}, {10, 9}, {11, 10}, {12, 11}, {13, 12}};
    int r = 0;
    for (const auto &pair : dealerRows)
        row(g2, r++, Label1[pair[0]], box(pair[1]));
    g2->setRowStretch(r, 1);

    auto *frames = new QHBoxLayout;
    frames->addWidget(Frame1, 3);
    frames->addWidget(Frame2, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label3);
    bottom->addWidget(Combo2);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    bottom->addWidget(Command2);
    bottom->addWidget(Command3);

    auto *main = new QVBoxLayout(this);
    main->addLayout(frames);
    main->addSpacing(twips(120));
    main->addLayout(bottom);
    main->setSizeConstraint(QLayout::SetFixedSize);
    Label3->setBuddy(Combo2);

    // The keyboard walks the window as the eye reads it.
    QList<QWidget *> order{Combo1[1], box(0),  box(1),  box(2), box(3),   box(5),   box(13),
                           Check7,    Check8,  Text1_4, box(6), box(7),   box(8),   box(9),
                           box(10),   box(11), box(12), Combo2, Command1, Command2, Command3};
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void FrmMain::setCaptions() {
    Command1->setText(text(SetOText::Read));
    Command2->setText(text(SetOText::Write));
    Command3->setText(text(SetOText::Exit));
    Label2->setText(text(SetOText::AreaCode));
    Label3->setText(text(SetOText::ComPort));
    for (int i = 0; i < 15; ++i)
        Label1[i]->setText(text(SetOText::Label1[i]));
    Frame1->setTitle(text(SetOText::RadioSetting));
    Frame2->setTitle(text(SetOText::DealerInformation));
    Check7->setText(text(SetOText::Factory));
    Check8->setText(text(SetOText::BandSet));
}

QLabel *FrmMain::labelFor(QWidget *control) const {
    for (const auto &[label, c] : m_captioned) {
        if (c == control)
            return label;
    }
    return nullptr;
}

void FrmMain::ShowByData(const DealerInfo &d) {
    Check7->setChecked(d.FactoryMode != 0);
    Check8->setChecked(d.BandSet != 0);
    Combo1[0]->clear();
    Combo1[0]->addItem(ModelDisplayName(d.RadioModelText));
    Combo1[0]->setCurrentIndex(0);
    // A band code the list does not know shows no selection, and a write keeps it.
    Combo1[1]->setCurrentIndex(d.BandCode >= 0 && d.BandCode < Combo1[1]->count() ? d.BandCode
                                                                                  : -1);
    const QString fields[14] = {
        d.AreaCode,   d.SerialNumber,    d.ProductDate,     d.MaintainDate, d.Description,
        d.McuVersion, d.ManufactureCode, d.UserCode,        d.DealerCode,   d.StockDate,
        d.SellDate,   d.Seller,          d.ProgramPassword, d.FwVersion};
    for (int i = 0; i < 14; ++i) {
        if (i == 4)
            Text1_4->setText(cutAtNul(fields[i]));
        else
            box(i)->setText(cutAtNul(fields[i]));
    }
}

void FrmMain::GetDataByShow(DealerInfo &d) {
    d.FactoryMode = Check7->isChecked() ? 1 : 0;
    d.BandSet = Check8->isChecked() ? 1 : 0;
    const int selected = Combo1[1]->currentIndex();
    if (selected >= 0 && selected != d.BandCode) {
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(SetOText::WindowCaption),
                        text(SetOText::BandQuestion), QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("BandQuestion"));
        box.setDefaultButton(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(text(SetOText::OkButton));
        box.button(QMessageBox::Cancel)->setText(text(SetOText::CancelButton));
        LeaveRoomForTitle(box);
        if (box.exec() == QMessageBox::Ok)
            d.BandCode = std::int16_t(selected);
        else
            Combo1[1]->setCurrentIndex(
                d.BandCode >= 0 && d.BandCode < Combo1[1]->count() ? d.BandCode : -1);
    }
    d.AreaCode = trimTrailingBlanks(box(0)->text());
    d.SerialNumber = trimTrailingBlanks(box(1)->text());
    d.ProductDate = trimTrailingBlanks(box(2)->text());
    d.MaintainDate = trimTrailingBlanks(box(3)->text());
    d.Description = trimTrailingBlanks(Text1_4->text());
    d.ManufactureCode = trimTrailingBlanks(box(6)->text());
    d.UserCode = trimTrailingBlanks(box(7)->text());
    d.DealerCode = trimTrailingBlanks(box(8)->text());
    d.StockDate = trimTrailingBlanks(box(9)->text());
    d.SellDate = trimTrailingBlanks(box(10)->text());
    d.Seller = trimTrailingBlanks(box(11)->text());
    d.ProgramPassword = trimTrailingBlanks(box(12)->text());
}

bool FrmMain::InComPorts(const QString &portName) const {
    return !portName.isEmpty() && Combo2->findText(portName) >= 0;
}

void FrmMain::Command1_Click() {
    Combo2_Typed();
    m_comm->StartRead(m_configuredPort);
}

void FrmMain::Command2_Click() {
    Combo2_Typed();
    m_comm->StartWrite(m_configuredPort);
}

void FrmMain::Combo2_Activated(int index) {
    const QString entry = Combo2->itemText(index);
    if (entry.size() <= 3) // "COM" without a number names no port
        return;
    choosePort(entry);
}

void FrmMain::choosePort(const QString &port) {
    m_configuredPort = port;
    SetOSetup::WriteComPort(setupPath(), m_configuredPort);
    if (QLineEdit *edit = Combo2->lineEdit())
        edit->setModified(false);
}

// A typed name is taken when it is a listed port or a device that exists now; anything
// else shows the configured port again.
void FrmMain::Combo2_Typed() {
    QLineEdit *edit = Combo2->lineEdit();
    if (!edit || !edit->isModified())
        return;
    const QString typed = Combo2->currentText().trimmed();
    if (!typed.isEmpty() && typed != m_configuredPort &&
        (Combo2->findText(typed, Qt::MatchExactly) >= 0 ||
         m_env.listPorts(typed).contains(typed))) {
        choosePort(typed);
        fillPortList(portsNow());
    }
    edit->setModified(false);
    selectPort(m_configuredPort);
}

QStringList FrmMain::portsNow() const {
    QStringList ports = m_env.listPorts(m_configuredPort);
    if (!m_runPort.isEmpty() && !ports.contains(m_runPort))
        ports << m_runPort;
    return ports;
}

void FrmMain::fillPortList(const QStringList &ports) {
    QStringList current;
    for (int i = 0; i < Combo2->count(); ++i)
        current << Combo2->itemText(i);
    if (current == ports)
        return; // an unchanged list is left alone, so an open drop-down stays open
    Combo2->clear();
    Combo2->addItems(ports);
}

void FrmMain::selectPort(const QString &wanted) {
    if (Combo2->count() == 0) {
        Combo2->setCurrentIndex(-1);
        Combo2->setEditText(QString());
        return;
    }
    const int at = Combo2->findText(wanted, Qt::MatchExactly);
    Combo2->setCurrentIndex(at >= 0 ? at : 0);
    Combo2->setEditText(Combo2->itemText(Combo2->currentIndex()));
}

void FrmMain::ReShowComPortTimer_Timer() {
    // Text being typed is left alone; the list beneath it is still brought up to date.
    QLineEdit *edit = Combo2->lineEdit();
    if (edit && edit->hasFocus() && edit->isModified()) {
        const QString typed = Combo2->currentText();
        fillPortList(portsNow());
        Combo2->setEditText(typed);
        edit->setModified(true);
        return;
    }
    const QStringList ports = portsNow();
    fillPortList(ports);
    if (ports.isEmpty()) {
        m_configuredPort.clear();
        Combo2->setCurrentIndex(-1);
        Combo2->setEditText(QString());
        return;
    }
    selectPort(m_configuredPort);
    m_configuredPort = Combo2->currentText();
}

namespace {
// Which request the radio did not answer, and what to check (section OTHER of the language
// files; the programming application's engine says the same).
constexpr int NoHandshake = 6620;
constexpr int NoIdentification = 6621;
constexpr int NoPasswordBlock = 6622;
constexpr int NoUnitAnswer = 6623;
constexpr int NoUnitAck = 6624;
constexpr int DealerNoAnswerCheck = 6625;

QString unansweredText(const ModComm::Unanswered &u, const Language &language) {
    using Step = ModComm::Unanswered::Step;
    switch (u.step) {
    case Step::None:
        return QString();
    case Step::Handshake:
        return language.LoadText(NoHandshake);
    case Step::Identification:
        return language.LoadText(NoIdentification);
    case Step::PasswordBlock:
        return language.LoadText(NoPasswordBlock);
    case Step::Block:
    case Step::BlockAck:
        break;
    }
    const QString text = language.LoadText(u.step == Step::Block ? NoUnitAnswer : NoUnitAck);
    if (text.isEmpty())
        return text;
    return text.arg(QString::number(u.address, 16).toUpper().rightJustified(4, u'0'))
        .arg(u.place)
        .arg(u.count);
}
} // namespace

void FrmMain::showMessage(DealerMessage message) {
    const TextPair *pair = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (message) {
    case DealerMessage::CannotOpenPort:
        pair = &SetOText::CannotOpenPort;
        icon = QMessageBox::Critical;
        break;
    case DealerMessage::CommunicationError:
        pair = &SetOText::CommunicationError;
        icon = QMessageBox::Warning;
        break;
    case DealerMessage::ModelTypeError:
        pair = &SetOText::ModelTypeError;
        icon = QMessageBox::Warning;
        break;
    case DealerMessage::ReadComplete:
        pair = &SetOText::ReadComplete;
        break;
    case DealerMessage::WriteComplete:
        pair = &SetOText::WriteComplete;
        break;
    }
    // The reason and the next step go under the tool's own message, from the language files.
    const Language language(m_env.programDir, m_env.language);
    QStringList lines{text(*pair)};
    if (message == DealerMessage::CannotOpenPort && m_port)
        lines << DescribePortProblem(m_port->openProblem(), language);
    else if (message == DealerMessage::CommunicationError)
        lines << (m_comm ? unansweredText(m_comm->unanswered(), language) : QString())
              << language.LoadText(DealerNoAnswerCheck);
    lines.removeAll(QString()); // texts missing from the language file leave no empty line
    const QString shown = lines.join(QLatin1Char('\n'));
    QMessageBox box(icon, QString::fromLatin1(SetOText::WindowCaption), shown, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("Message"));
    box.button(QMessageBox::Ok)->setText(text(SetOText::OkButton));
    LeaveRoomForTitle(box);
    box.exec();
}

void FrmMain::showData(const DealerInfo &info) {
    ShowByData(info);
}

void FrmMain::collectData(DealerInfo &info) {
    GetDataByShow(info);
}

void FrmMain::closeEvent(QCloseEvent *event) {
    ReShowComPortTimer->stop();
    m_comm->Shutdown();
    // Idle worker threads the toolkit started for images (a message box's icon) go with
    // the window, not in the toolkit's teardown after it.
    QThreadPool::globalInstance()->waitForDone(0);
    event->accept();
}

// Enter in the serial number moves on to the next box, as the tool has always done.
bool FrmMain::serialNumberKey(QKeyEvent *k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return false;
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched == box(1))
        return serialNumberKey(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusIn) {
        // Selected after the click that gave the focus has placed its cursor.
        if (auto *line = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, line, [line] { line->selectAll(); });
        else if (watched == Text1_4)
            QTimer::singleShot(0, Text1_4, [this] { Text1_4->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace SetO
