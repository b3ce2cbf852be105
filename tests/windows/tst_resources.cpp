// What Windows shows of the programs before they run: the version in Explorer's Properties
// and the icon, both from the executables' resources.

#include "BuildFolder.h"

#include <QTest>

#include <windows.h>

#include <shellapi.h>

#include <vector>

namespace {
// Folder where the executables under test are looked up.
const QString Bin = binDir();

// The Windows wide-character calls take wchar_t strings, which toStdWString produces from the Qt
// string.
std::wstring wide(const QString &s) {
    return s.toStdWString();
}
} // namespace

class TestResources : public QObject {
    Q_OBJECT
private slots:
    void version_data();
    void version();
    // The icon test runs over the same three programs as the version test.
    void icon_data() { version_data(); }
    void icon();
};

void TestResources::version_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("Talvora") << "Talvora";
    QTest::newRow("Talvora_SetO") << "Talvora_SetO";
    QTest::newRow("talvora-cli") << "talvora-cli";
}

void TestResources::version() {
    QFETCH(QString, program);
    const std::wstring file = wide(Bin + QLatin1Char('/') + program + QStringLiteral(".exe"));
    DWORD ignored = 0;
    // Zero means the file has no version resource or cannot be read; the second argument has to be
    // passed but is not used.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    QVERIFY2(size > 0, "no version resource");
    std::vector<char> info(size);
    QVERIFY(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root block "\\" yields the fixed-size version structure.
    QVERIFY(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // Major and minor come from the high and low words of the MS half, the third number from the
    // high word of the LS half; the fourth is not compared. For example, 0x00020001 and 0x00030000
    // give "2.1.3".
    const QString numeric = QStringLiteral("%1.%2.%3")
                                .arg(HIWORD(fixed->dwFileVersionMS))
                                .arg(LOWORD(fixed->dwFileVersionMS))
                                .arg(HIWORD(fixed->dwFileVersionLS));
    QCOMPARE(numeric, QStringLiteral(TALVORA_PROJECT_VERSION));

    const std::pair<const wchar_t *, QString> strings[] = {
        {L"\\StringFileInfo\\040904b0\\ProductVersion", QStringLiteral(TALVORA_PROJECT_VERSION)},
        {L"\\StringFileInfo\\040904b0\\OriginalFilename", program + QStringLiteral(".exe")},
        {L"\\StringFileInfo\\040904b0\\ProductName", QStringLiteral("Talvora")},
    };
    for (const auto &[key, expected] : strings) {
        wchar_t *value = nullptr;
        QVERIFY(VerQueryValueW(info.data(), key, reinterpret_cast<void **>(&value), &length));
        QCOMPARE(QString::fromWCharArray(value), expected);
    }
}

void TestResources::icon() {
    QFETCH(QString, program);
    const std::wstring file = wide(Bin + QLatin1Char('/') + program + QStringLiteral(".exe"));
    HICON large = nullptr;
    // Asks only for the large icon at index 0; no small icon is requested.
    const UINT found = ExtractIconExW(file.c_str(), 0, &large, nullptr, 1);
    QVERIFY2(found > 0 && large, "no icon");
    // The icon handle is released once it has been checked.
    DestroyIcon(large);
}

// None of these calls needs a GUI application object.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
