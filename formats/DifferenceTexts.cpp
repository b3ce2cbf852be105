#include "DifferenceTexts.h"

#include "Bands.h"
#include "Compare.h"
#include "Language.h"
#include "SafeTextKeys.h"
#include "TextHelpers.h"

#include <QLocale>

namespace {
using Field = Difference::Field;
} // namespace

DifferenceTexts::DifferenceTexts(const Language &language) : m_language(language) {
    m_texts.Load(language);
}

QString DifferenceTexts::valueText(const Difference &d, const QVariant &value) const {
    if (!value.isValid())
        return m_language.LoadText(SafeText::EmptyValue);
    const int n = value.toInt();
    switch (d.field) {
    case Field::TxFreq:
        return value.toString();
    case Field::Band:
        return Bands::BandText(n);
    case Field::Used:
        return m_language.LoadText(n ? SafeText::Yes : SafeText::No);
    case Field::ScanAdd:
        return ListEntryAt(m_texts.scanAdd, n);
    case Field::RxFreq:
        return FormatRxFreq(value.toDouble());
    case Field::Offset:
        return QLocale::c().toString(value.toDouble(), 'f', 5);
    case Field::ShiftDir: {
        static const QStringList shifts{QStringLiteral("="), QStringLiteral("+"),
                                        QStringLiteral("-")};
        return n >= 0 && n < shifts.size() ? shifts.at(n) : QString::number(n);
    }
    case Field::Bandwidth:
        return ListEntryAt(m_texts.bandwidthAll, n);
    case Field::Power:
        return ListEntryAt(m_texts.power, n);
    case Field::TxBan:
        return ListEntryAt(m_texts.txBan, n);
    case Field::Reverse:
        return ListEntryAt(m_texts.reverse, n);
    case Field::Net:
        return ListEntryAt(m_texts.net, n);
    case Field::SqlCon:
        return ListEntryAt(m_texts.sqlCon, n);
    case Field::BusyLock:
        return ListEntryAt(m_texts.busyLock, n);
    case Field::RxDcsInv:
    case Field::TxDcsInv:
        return n ? QStringLiteral("I") : QStringLiteral("N");
    case Field::TxToneType:
    case Field::RxToneType:
        return ListEntryAt(m_texts.codeType, n);
    case Field::TxCtcss:
    case Field::RxCtcss:
        return ListEntryAt(CtcssTable(), n);
    case Field::TxDcs:
    case Field::RxDcs:
        return QStringLiteral("D%1").arg(n, 3, 8, QLatin1Char('0'));
    case Field::ChName:
    case Field::PowerOnText:
        return value.toString();
    case Field::WorkChannel:
        return QString::number(n + 1);
    case Field::ScanInfo:
        return d.scanByte == ScanByte::PriorityCh1 || d.scanByte == ScanByte::PriorityCh2
                   ? QString::number(n + 1)
                   : QString::number(n);
    default:
        return QString::number(n);
    }
}

QString DifferenceTexts::line(const Difference &d) const {
    QString where = Compare::PlaceName(d, m_language);
    if (d.area != Difference::Area::Band)
        where += QLatin1Char(' ') + Compare::FieldName(d, m_language);
    return QStringLiteral("%1: %2 -> %3")
        .arg(where, valueText(d, d.oldValue), valueText(d, d.newValue));
}

int DifferenceTexts::GridColumn(Field field) {
    switch (field) {
    case Field::RxFreq:
        return 1;
    case Field::Offset:
    case Field::ShiftDir:
    case Field::TxFreq:
        return 2;
    case Field::ChName:
        return 3;
    case Field::Bandwidth:
        return 4;
    case Field::Power:
        return 5;
    case Field::BusyLock:
        return 6;
    case Field::TxBan:
        return 7;
    case Field::ScanAdd:
        return 8;
    case Field::Reverse:
        return 9;
    case Field::Net:
        return 10;
    case Field::RxToneType:
    case Field::RxCtcss:
    case Field::RxDcs:
    case Field::RxDcsInv:
        return 11;
    case Field::TxToneType:
    case Field::TxCtcss:
    case Field::TxDcs:
    case Field::TxDcsInv:
        return 12;
    case Field::SqlCon:
        return 13;
    default:
        return 0;
    }
}

QStringList DifferenceTexts::rowTexts(const FreData &r) const {
    if (r.Used != 1)
        return QStringList(13, QString());
    return CellTexts(r, m_texts);
}

QStringList DifferenceTexts::CellTexts(const FreData &r, const ChannelTexts &texts) {
    return {FormatRxFreq(r.RxFreq),
            TxFromRx(r.ShiftDir, r.Offset, r.RxFreq),
            CutAtNul(TrimText(r.ChName.raw())),
            ListEntryAt(texts.bandwidthAll, r.Bandwidth),
            ListEntryAt(texts.power, r.Power),
            ListEntryAt(texts.busyLock, r.BusyLock),
            ListEntryAt(texts.txBan, r.TxBan),
            ListEntryAt(texts.scanAdd, r.ScanAdd),
            ListEntryAt(texts.reverse, r.Reverse),
            ListEntryAt(texts.net, r.Net),
            ToneText(r.RxToneType, r.RxCtcss, r.RxDcs, r.RxDcsInv, texts.offText),
            ToneText(r.TxToneType, r.TxCtcss, r.TxDcs, r.TxDcsInv, texts.offText),
            ListEntryAt(texts.sqlCon, r.SqlCon)};
}
