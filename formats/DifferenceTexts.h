#pragma once

#include "ChannelField.h"
#include "ChannelTexts.h"
#include "Difference.h"
#include "FreData.h"

#include <QString>
#include <QStringList>

class Language;

// Differences in words and in the listings' own texts: the value of a field as the grid shows
// it (frequencies with five decimals, list entries, tones), the line the command-line tool
// prints, and a channel's fields as the listings word them.
class DifferenceTexts {
public:
    explicit DifferenceTexts(const Language &language);

    QString valueText(const Difference &difference, const QVariant &value) const;
    // "channel 12 RX frequency: 446.00625 -> 446.01250"
    QString line(const Difference &difference) const;
    // A channel's field as the listings show it (empty for an empty channel).
    QString cellText(const FreData &record, ChannelField field) const;
    // A channel's field as the listings word it, whatever its in-use mark.
    static QString CellText(const FreData &record, ChannelField field, const ChannelTexts &texts);
    // Every field of a channel in listing order, whatever its in-use mark.
    static QStringList CellTexts(const FreData &record, const ChannelTexts &texts);
    const ChannelTexts &texts() const { return m_texts; }

private:
    const Language &m_language;
    ChannelTexts m_texts;
};
