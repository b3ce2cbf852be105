/*
 * Turns differences and channel records into the texts shown to the user. valueText chooses its
 * formatting by the difference's field. line joins the place, the field name and the old and new
 * values. CellText and CellTexts word a channel's fields with the ChannelTexts that the
 * constructor loads once for the language; cellText does the same but leaves channels that are not
 * in use blank.
 */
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

// Only a reference to the language is kept, so the Language must outlive this object. The texts
// are loaded once here, and a later change of language is not reflected in them.
DifferenceTexts::DifferenceTexts(const Language &language) : m_language(language) {
    m_texts.Load(language);
}

QString DifferenceTexts::valueText(const Difference &d, const QVariant &value) const {
    // An invalid variant stands for a value that is absent, such as the side of a difference where
    // nothing existed.
    if (!value.isValid())
        return m_language.LoadText(SafeText::EmptyValue);
    // n is computed for every field but is used only by the fields that hold choices or counts.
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
        // Example: 0, 1 and 2 give "=", "+" and "-"; an out-of-range value such as 5 is shown as
        // "5".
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
        // Any nonzero inversion flag shows as "I", and zero shows as "N".
        return n ? QStringLiteral("I") : QStringLiteral("N");
    case Field::TxToneType:
    case Field::RxToneType:
        return ListEntryAt(m_texts.codeType, n);
    case Field::TxCtcss:
    case Field::RxCtcss:
        return ListEntryAt(CtcssTable(), n);
    case Field::TxDcs:
    case Field::RxDcs:
        // The code is shown in octal with three digits: n = 19 gives "D023".
        return QStringLiteral("D%1").arg(n, 3, 8, QLatin1Char('0'));
    case Field::ChName:
    case Field::PowerOnText:
        return value.toString();
    case Field::WorkChannel:
        // The work channel is stored counting from zero and shown counting from one: 0 shows as
        // "1".
        return QString::number(n + 1);
    case Field::ScanInfo:
        // The two priority bytes hold zero-based channel indexes and are shown counting from one;
        // the other scan bytes are shown as stored.
        return d.scanByte == ScanByte::PriorityCh1 || d.scanByte == ScanByte::PriorityCh2
                   ? QString::number(n + 1)
                   : QString::number(n);
    default:
        return QString::number(n);
    }
}

QString DifferenceTexts::line(const Difference &d) const {
    QString where = Compare::PlaceName(d, m_language);
    // A band difference is named by its place alone, with no field name after it.
    if (d.area != Difference::Area::Band)
        where += QLatin1Char(' ') + Compare::FieldName(d, m_language);
    return QStringLiteral("%1: %2 -> %3")
        .arg(where, valueText(d, d.oldValue), valueText(d, d.newValue));
}

QString DifferenceTexts::cellText(const FreData &r, ChannelField field) const {
    // Only a Used mark of exactly 1 shows cells; 0 or any other value gives an empty text.
    return r.Used == 1 ? CellText(r, field, m_texts) : QString();
}

QString DifferenceTexts::CellText(const FreData &r, ChannelField field, const ChannelTexts &texts) {
    switch (field) {
    case ChannelField::RxFreq:
        return FormatRxFreq(r.RxFreq);
    case ChannelField::TxFreq:
        return TxFromRx(r.ShiftDir, r.Offset, r.RxFreq);
    case ChannelField::Name:
        return CutAtNul(TrimText(r.ChName.raw()));
    case ChannelField::Bandwidth:
        return ListEntryAt(texts.bandwidthAll, r.Bandwidth);
    case ChannelField::Power:
        return ListEntryAt(texts.power, r.Power);
    case ChannelField::BusyLock:
        return ListEntryAt(texts.busyLock, r.BusyLock);
    case ChannelField::TxBan:
        return ListEntryAt(texts.txBan, r.TxBan);
    case ChannelField::ScanAdd:
        return ListEntryAt(texts.scanAdd, r.ScanAdd);
    case ChannelField::Reverse:
        return ListEntryAt(texts.reverse, r.Reverse);
    case ChannelField::Net:
        return ListEntryAt(texts.net, r.Net);
    case ChannelField::RxTone:
        return ToneText(r.RxToneType, r.RxCtcss, r.RxDcs, r.RxDcsInv, texts.offText);
    case ChannelField::TxTone:
        return ToneText(r.TxToneType, r.TxCtcss, r.TxDcs, r.TxDcsInv, texts.offText);
    case ChannelField::SqlCon:
        return ListEntryAt(texts.sqlCon, r.SqlCon);
    }
    return QString();
}

QStringList DifferenceTexts::CellTexts(const FreData &r, const ChannelTexts &texts) {
    QStringList cells;
    cells.reserve(ChannelFieldCount);
    for (ChannelField field : ChannelFields)
        cells.append(CellText(r, field, texts));
    return cells;
}
