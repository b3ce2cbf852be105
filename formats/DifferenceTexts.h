#pragma once

#include "ChannelTexts.h"
#include "Difference.h"
#include "FreData.h"

#include <QString>
#include <QStringList>

class Language;

// Differences in words and in the grid's own texts: the value of a field as the grid shows
// it (frequencies with five decimals, list entries, tones), the line the command-line tool
// prints, and the grid column a channel field appears in.
class DifferenceTexts {
public:
    explicit DifferenceTexts(const Language &language);

    QString valueText(const Difference &difference, const QVariant &value) const;
    // "channel 12 RX frequency: 446.00625 -> 446.01250"
    QString line(const Difference &difference) const;
    // 1..13 for a channel field (0 for "in use", which concerns the whole row).
    static int GridColumn(Difference::Field field);
    // The 13 cells the grid shows for a channel (all empty for an empty channel).
    QStringList rowTexts(const FreData &record) const;
    // The 13 cells of a channel as the grid words them, whatever its in-use mark.
    static QStringList CellTexts(const FreData &record, const ChannelTexts &texts);
    const ChannelTexts &texts() const { return m_texts; }

private:
    const Language &m_language;
    ChannelTexts m_texts;
};
