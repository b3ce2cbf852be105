#pragma once

#include <QString>
#include <QStringList>

// A failure's message is the program's own text on the first line, the reason and the next
// step under it (their texts are checked in cli/tst_guidance.cpp).
inline QString firstLine(const QString &text) {
    return text.trimmed().section(QLatin1Char('\n'), 0, 0);
}

inline QStringList firstLines(const QStringList &texts) {
    QStringList lines;
    for (const QString &t : texts)
        lines << firstLine(t);
    return lines;
}
