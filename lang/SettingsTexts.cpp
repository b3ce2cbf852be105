/*
 * Builds the string lists that the option and scan dialogs show. They combine texts fetched by key
 * through Language::LoadText with fixed numeric and frequency labels. Two local helpers generate
 * numeric ranges. RevertMasterTable and RevertOffered work as a pair: the first gives all eight
 * revert labels, and the second says which of their positions a priority mode shows. Nothing is
 * cached, so each call rebuilds its list in the language in effect at that moment.
 */
#include "SettingsTexts.h"

#include "Language.h"

namespace {
// Tenths of a second as "0.0".
QStringList tenths(int from, int to) {
    QStringList l;
    // n counts tenths and is split into a whole part n / 10 and a digit n % 10. For example, 25
    // gives "2.5" and 50 gives "5.0". A range with from > to yields an empty list.
    for (int n = from; n <= to; ++n)
        l << QStringLiteral("%1.%2").arg(n / 10).arg(n % 10);
    return l;
}

QStringList numbers(int from, int to) {
    QStringList l;
    for (int n = from; n <= to; ++n)
        l << QString::number(n);
    return l;
}
} // namespace

QStringList SettingsTexts::OptionItems(const Language &lang, int combo) {
    // The lambda holds lang by reference, so it is used only within this call.
    auto T = [&lang](int key) { return lang.LoadText(key); };
    // Combo 0 and any unknown index fall to default and get an empty list.
    switch (combo) {
    case 1:
        return {QStringLiteral("2.5K"), QStringLiteral("5K"),    QStringLiteral("6.25K"),
                QStringLiteral("10K"),  QStringLiteral("12.5K"), QStringLiteral("20K"),
                QStringLiteral("25K"),  QStringLiteral("30K"),   QStringLiteral("50K")};
    case 2: {
        // Entry 0 is a text of its own. Entries 1..30 are the counts 1..30, each followed directly
        // by the unit text, so a list index equals its count.
        QStringList tot{T(1755)};
        const QString minutes = T(1782);
        for (int n = 1; n <= 30; ++n)
            tot << QString::number(n) + minutes;
        return tot;
    }
    case 3:
        return numbers(1, 16);
    case 4:
        return {T(1755), QStringLiteral("30 ") + T(1782), QStringLiteral("1 ") + T(1783),
                QStringLiteral("2 ") + T(1783)};
    case 5:
        return numbers(0, 9);
    case 6:
        return numbers(1, 30);
    case 7:
        return {T(1747), T(1748), T(1749)};
    case 8:
        return {T(1751), T(1750), T(1752)};
    case 9:
        return {T(1755), T(5302), T(3010), T(3011), T(3012)};
    case 10:
        return {T(1755), QStringLiteral("55.2Hz"), QStringLiteral("259.2Hz")};
    case 11:
        return {T(1794), T(1795)};
    case 12:
        return {T(1754), T(1753)};
    case 13:
        return {T(1796), T(1797)};
    case 14:
        return {T(1755), T(1756)};
    case 15:
        return {T(5300), T(5301)};
    default:
        return {};
    }
}

QStringList SettingsTexts::ScanModeItems(const Language &lang) {
    return {lang.LoadText(2430), lang.LoadText(2431)};
}

QStringList SettingsTexts::PriorityModeItems(const Language &lang) {
    const QString priority = lang.LoadText(2403);
    // Four entries: the shared text first, then priority 1, priority 2, and both joined by " + ".
    // Their order matches the four rows of RevertOffered, indexed by priority mode 0..3.
    return {lang.LoadText(2430), priority + QLatin1Char('1'), priority + QLatin1Char('2'),
            priority + QStringLiteral("1 + ") + priority + QLatin1Char('2')};
}

QStringList SettingsTexts::RevertMasterTable(const Language &lang) {
    const QString plus = QStringLiteral(" + ");
    const QString priority = lang.LoadText(2403);
    const QString selected = lang.LoadText(2432);
    const QString talkback = lang.LoadText(2433);
    // Positions 0..7 in this order are what RevertOffered's numbers refer to, so reordering this
    // list changes what every mode offers.
    return {selected,
            selected + plus + talkback,
            priority + QLatin1Char('1'),
            priority + QLatin1Char('2'),
            lang.LoadText(2434),
            lang.LoadText(2435),
            priority + QLatin1Char('1') + plus + talkback,
            priority + QLatin1Char('2') + plus + talkback};
}

const std::vector<int> &SettingsTexts::RevertOffered(int priorityMode) {
    static const std::vector<int> offered[4] = {
        {0, 1, 4, 5}, {0, 1, 2, 4, 5, 6}, {0, 1, 3, 4, 5, 7}, {0, 1, 2, 3, 4, 5, 6, 7}};
    static const std::vector<int> none;
    // The statics are built once and live as long as the program, so the returned reference stays
    // valid. An out-of-range mode gets the shared empty vector.
    return priorityMode >= 0 && priorityMode < 4 ? offered[priorityMode] : none;
}

QStringList SettingsTexts::BackScanTimes() {
    // 46 entries, from 0.5 to 5.0 in steps of 0.1.
    return tenths(5, 50);
}

QStringList SettingsTexts::ResumeDelays() {
    // 50 entries, from 0.1 to 5.0.
    return tenths(1, 50);
}
