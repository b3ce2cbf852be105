#pragma once

#include <QStringList>
#include <vector>

class Language;

// The entries the function-option and scan-setting lists offer, in the current language. The
// dialogs fill their lists from here and the report names stored values with the same
// entries, so paper and screen always read alike.
namespace SettingsTexts {
// The function options' Combo1(i) for i = 1..15; Combo1(0), the memory channels, depends on
// the channel table and is empty here.
QStringList OptionItems(const Language &language, int combo);

// The scan settings' lists.
QStringList ScanModeItems(const Language &language);
QStringList PriorityModeItems(const Language &language);
// The eight revert choices; the revert list offers a subset by priority mode.
QStringList RevertMasterTable(const Language &language);
// The master positions a priority mode (0..3) offers; empty for any other mode.
const std::vector<int> &RevertOffered(int priorityMode);
// "0.5" .. "5.0" and "0.1" .. "5.0".
QStringList BackScanTimes();
QStringList ResumeDelays();
} // namespace SettingsTexts
