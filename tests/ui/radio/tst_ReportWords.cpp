// The report names every setting as the open dialog shows it: the same captions, the same
// list entries, the same fallbacks for values a list has no entry for.

#include "DialogTestKit.h"
#include "FrmOption.h"
#include "FrmScan.h"
#include "PowerOnCharBox.h"
#include "ReportBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace DialogTestKit;

// Registers OptionData for use as a QTest data column.
Q_DECLARE_METATYPE(OptionData)

namespace {
using Rows = QList<QPair<QString, QString>>;

// Flattens a section's groups into caption and value pairs, in order, so they can be compared with
// rows read off a dialog.
Rows reportRows(const ReportSection &s) {
    Rows rows;
    for (const ReportGroup &g : s.groups)
        for (const ReportRow &x : g.rows)
            rows.append({x.caption, x.value});
    return rows;
}

// Builds the report from the data's header, channels, band code and file name, in the data's
// language.
Report reportOf(const ProgramData &data) {
    ReportSource src;
    src.header = &data.header;
    src.channels = &data.channels;
    src.bandCode = data.bandCode;
    src.fileName = data.fileName;
    return ReportBuilder::Build(src, data.language);
}

// What the function options dialog shows, frame by frame as the report groups it.
Rows optionRows(FrmOption &dlg, const Language &lang) {
    Rows rows;
    const auto combo = [&](int i) {
        // The caption of combo 13 comes from language text 1715; every other combo's caption is
        // the text of its label.
        const QString caption = i == 13 ? lang.LoadText(1715) : dlg.label(i)->text();
        rows.append({caption, dlg.combo(i)->currentText()});
    };
    combo(8);
    // Combo 13 counts only while the dialog shows it, which the second selector rows bring about
    // with display mode 0.
    if (!dlg.combo(13)->isHidden())
        combo(13);
    combo(12);
    combo(0);
    QString text;
    // The six text boxes are joined with a single space for each empty one, then trimmed, so the
    // power-on text reads as one value.
    for (int i = 0; i < 6; ++i)
        text += dlg.textBox(i)->text().isEmpty() ? QStringLiteral(" ") : dlg.textBox(i)->text();
    rows.append({lang.LoadText(1739), text.trimmed()});
    // This is the report's row order, not the order of combo indices.
    for (int i : {3, 6, 14, 4, 15, 9, 10, 2, 11, 7, 5, 1})
        combo(i);
    for (int i = 0; i < 4; ++i)
        rows.append({dlg.check(i)->text(), lang.LoadText(dlg.check(i)->isChecked() ? 1773 : 1774)});
    return rows;
}

Rows scanRows(FrmScan &dlg) {
    Rows rows;
    // Scan rows follow combo order and skip positions 3 and 5, which have no list.
    for (int i : {0, 1, 2, 4, 6, 7, 8, 9, 10})
        rows.append({dlg.label(i)->text(), dlg.combo(i)->currentText()});
    return rows;
}
} // namespace

class TestReportWords : public QObject {
    Q_OBJECT
private slots:
    void readsAsTheDialogs_data();
    void readsAsTheDialogs();
};

void TestReportWords::readsAsTheDialogs_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<OptionData>("option");
    QTest::addColumn<QList<int>>("used");

    OptionData plain;
    plain.StepIndex = 1;
    plain.SpeakerVolume = 1;
    plain.MicGain = 1;

    OptionData odd = plain; // values the lists have no entries for
    odd.PowerOnText.setText(QStringLiteral("A-9"));
    odd.WorkChannel = 120;
    odd.StepIndex = 99;
    odd.TotIndex = 31;
    odd.MicGain = 17;
    odd.SpeakerVolume = 0;
    odd.DisplayMode = 7;
    odd.TailElimMode = 4;
    odd.VfoMemA = 1;
    odd.VfoMemB = 5;
    odd.InitAllowed = 0;
    odd.RealTimeSave = 1;
    // Byte 0 is 3 and byte 1 is 9, past the ends of the scan mode and priority mode lists. The
    // channel byte 250 and revert 200 are also off the lists, and 46, 46, 50 and 50 each lie one
    // past the end of their timing list.
    odd.ScanInfo = {3, 9, 250, 0, 200, 46, 46, 50, 50};

    OptionData second = plain; // display mode 0 shows the second selector
    second.DisplayMode = 0;
    second.VfoMemB = 1;
    second.WorkChannel = 9;
    second.AutoPowerOff = 3;
    second.ScanInfo = {1, 3, 9, 1, 6, 12, 0, 0, 49};

    OptionData revertNotOffered = plain;
    // Mode 2 does not offer revert entry 6, so the dialog and the report must show the same
    // fallback.
    revertNotOffered.ScanInfo = {1, 2, 0, 0, 6, 0, 0, 0, 0};

    // Every case runs in both languages, and used lists the channels marked in use.
    for (int lang : {int(Language::English), int(Language::Chinese)}) {
        const char *l = lang == Language::English ? "en" : "zh";
        QTest::addRow("%s defaults", l) << lang << plain << QList<int>{1};
        QTest::addRow("%s out of range", l) << lang << odd << QList<int>{3, 10, 2};
        // The same odd values with no channel in use test empty channel lists.
        QTest::addRow("%s no channels", l) << lang << odd << QList<int>{};
        QTest::addRow("%s second selector", l) << lang << second << QList<int>{2, 10, 199};
        QTest::addRow("%s revert not offered", l) << lang << revertNotOffered << QList<int>{5};
    }
}

void TestReportWords::readsAsTheDialogs() {
    QFETCH(int, lang);
    QFETCH(OptionData, option);
    QFETCH(QList<int>, used);
    auto data = makeData(lang);
    // Channel 0 keeps what makeData gave it; the loop sets every other channel from used.
    for (int i = 1; i < ChannelCount; ++i)
        data->channels[i].Used = used.contains(i) ? 1 : 0;
    data->option() = option;
    const Report report = reportOf(*data);

    FrmOption options(*data);
    // settings[0] holds the function options and settings[1] the scan settings, each compared with
    // a dialog opened on the same data.
    QCOMPARE(reportRows(report.settings[0]), optionRows(options, data->language));
    FrmScan scan(*data);
    QCOMPARE(reportRows(report.settings[1]), scanRows(scan));
}

QTEST_MAIN(TestReportWords)
#include "tst_ReportWords.moc"
