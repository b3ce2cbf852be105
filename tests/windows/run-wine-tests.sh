#!/usr/bin/env bash
# The Windows release under wine, after scripts/windows.sh has built it: the cross-built test
# suites through CTest, then the release itself: the programs answer --help and --version,
# the windows open under Xvfb (Chinese too), talvora-cli reads and writes the Linux
# simulator through a wine COM port with the same bytes as the Linux tool, and the installer
# installs silently, its Talvora starts, and its uninstaller leaves the user's files.
#   run-wine-tests.sh WINDOWS_BUILD_DIR QT_PREFIX HOST_BUILD_DIR
# Ends with one line "windows: N passed, N failed"; exits non-zero when anything failed.
set -uo pipefail
# One X display for the whole run, there before wine's server and its desktop: the desktop
# takes the display it finds when it starts, and the windows of every later program go to
# it. A desktop started without a display never shows a window, whatever display a later
# program is given.
if [ -z "${TALVORA_WINE_XVFB:-}" ]; then
    TALVORA_WINE_XVFB=1 exec xvfb-run -a -s '-screen 0 1280x800x24' bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
wbuild=$(cd "$1" && pwd)
qt=$2
host=$(cd "$3" && pwd)
# shellcheck source=tests/windows/wine-env.sh
source "$here/wine-env.sh"
wine_env "$qt"
# One run at a time in the shared prefix (every checkout's test run uses it): another run's
# server would end this run's programs when it stops, and point com7 at its own simulator.
exec 9>"$WINEPREFIX.lock"
flock 9
version=$(sed -n 's/^version=//p' "$wbuild/release.env")
release=$wbuild/Talvora-$version-windows-x64
installer=$wbuild/Talvora-$version-setup-x64.exe
work=$(mktemp -d)
notes=$wbuild/wine-notes
mkdir -p "$notes"
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# The registry's serial-port map is volatile: it lives as long as the wine server does.
# What the server says of its objects when a program is cut off goes to the notes.
wineserver -p >"$notes/wineserver.txt" 2>&1
started=$(date +%s)

passed=0
failed=0
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok      $name"
        passed=$((passed + 1))
    else
        echo "FAILED  $name"
        failed=$((failed + 1))
    fi
}
# A program that hangs fails its check rather than the run.
bounded() {
    timeout 120 "$@"
}
# A program of the release folder, without the build tree's DLL path: a DLL the folder lacks
# fails the check.
release_wine() {
    WINEPATH= timeout 120 wine "$@" 2>>"$notes/wine-stderr.txt" | tr -d '\r'
}

echo "== Windows test suites under wine"
(cd "$wbuild" && WINEPATH=$TALVORA_WINEPATH QT_PLUGIN_PATH=$TALVORA_QT_PLUGIN_PATH ctest --output-on-failure -j"$(nproc)" --timeout 300 |
    grep -E '^ *[0-9]+ - |tests passed')
check "cross-built test suites (ctest)" test "${PIPESTATUS[0]}" -eq 0

echo "== The release folder under wine"
# A copy, as a user unpacks the zip: the programs keep their setup file beside them.
unzip -q "$wbuild/Talvora-$version-windows-x64.zip" -d "$work"
portable=$work/Talvora-$version-windows-x64
for p in Talvora Talvora_SetO talvora-cli; do
    check "$p --version" test "$(release_wine "$portable/$p.exe" --version)" = "$p $version"
    check "$p --help" grep -q "^Usage: $p" <(release_wine "$portable/$p.exe" --help)
done
# A Chinese PDF report of the Windows tool, read back by the host's poppler tools (Linux
# programs, so the cross-built report suite leaves this to here): its text and embedded fonts.
release_wine "$portable/talvora-cli.exe" report "$root/data/Init/MZ-402T_2.dat" --pdf "$work/report.pdf" \
    --lang zh >/dev/null
scan_caption=$(sed -n 's/^2400=//p' "$root/data/language/chinese.ini" | tr -d '\r')
check "a Chinese PDF report, read back on the host" grep -qF "$scan_caption" <(pdftotext "$work/report.pdf" - 2>/dev/null)
check "its fonts are embedded" test "$(pdffonts "$work/report.pdf" 2>/dev/null | tail -n +3 | awk '$(NF-4) != "yes"' | wc -l)" -eq 0 -a \
    "$(pdffonts "$work/report.pdf" 2>/dev/null | tail -n +3 | wc -l)" -gt 0
check "Talvora starts" grep -qx shown <(bounded wine "$portable/Talvora.exe" --no-splash --exit-when-shown 2>>"$notes/wine-stderr.txt" | tr -d '\r')
check "Talvora --demo starts" grep -qx shown <(bounded wine "$portable/Talvora.exe" --demo --no-splash --exit-when-shown 2>>"$notes/wine-stderr.txt" | tr -d '\r')
check "Talvora_SetO in Chinese starts" grep -qx shown <(bounded wine "$portable/Talvora_SetO.exe" --lang zh --demo --exit-when-shown 2>>"$notes/wine-stderr.txt" | tr -d '\r')
check "the portable folder keeps its setup file" test -f "$portable/language/mysetup.ini"

echo "== talvora-cli.exe on a wine COM port to the Linux simulator"
"$host/bin/talvora-radiosim" --preset full >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
device=""
for _ in $(seq 1 100); do
    device=$(head -n 1 "$work/sim.out" 2>/dev/null)
    [ -n "$device" ] && break
    sleep 0.05
done
ln -sfn "$device" "$WINEPREFIX/dosdevices/com7"
wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v Talvora7 /t REG_SZ /d COM7 /f >/dev/null 2>&1
check "talvora-cli ports lists COM7" grep -q '^COM7' <(release_wine "$portable/talvora-cli.exe" ports)
"$host/bin/talvora-cli" read --port "$device" --out "$work/linux.dat" --yes --quiet
if release_wine "$portable/talvora-cli.exe" read --port COM7 --out "$work/windows.dat" --yes --quiet \
    >/dev/null; then
    check "read through COM7: the Linux read's bytes" cmp -s "$work/linux.dat" "$work/windows.dat"
else
    check "read through COM7" false
    # What wine did with the port, for the note.
    WINEDEBUG=+comm,+file WINEPATH= timeout 60 wine "$portable/talvora-cli.exe" read --port COM7 \
        --out "$work/trace.dat" --yes >"$notes/read-trace.txt" 2>&1
    echo "        wine's trace: $notes/read-trace.txt"
fi
check "write through COM7, verified" release_wine "$portable/talvora-cli.exe" write --port COM7 \
    --in "$root/data/Init/MZ-402T_2.dat" --yes --quiet
check "the Linux tool finds what was written" "$host/bin/talvora-cli" verify --port "$device" \
    --in "$root/data/Init/MZ-402T_2.dat" --quiet
# The message is on the error stream, which release_wine keeps for the notes.
check "a port that does not exist is named" grep -q 'The port COM250 does not exist' \
    <(WINEPATH= timeout 120 wine "$portable/talvora-cli.exe" read --port COM250 \
        --out "$work/none.dat" --yes 2>&1 | tr -d '\r')
kill "$sim_pid" 2>/dev/null
sim_pid=""

echo "== The installer under wine"
programs="$WINEPREFIX/drive_c/Program Files/Talvora"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Talvora"
WINEPATH= wine "$installer" /S >/dev/null 2>>"$notes/wine-stderr.txt"
check "silent install into Program Files" test -f "$programs/Talvora.exe"
check "Start-menu entries" test -f "$menu/Talvora.lnk" -a -f "$menu/Talvora_SetO.lnk"
check ".dat opens in Talvora" grep -q 'Talvora.DataFile' <(wine reg query 'HKLM\Software\Classes\.dat' 2>/dev/null | tr -d '\r')
check "the installed Talvora starts" grep -qx shown <(bounded wine "C:\\Program Files\\Talvora\\Talvora.exe" --no-splash --exit-when-shown 2>>"$notes/wine-stderr.txt" | tr -d '\r')
cp "$root/data/Init/MZ-402T_2.dat" "$programs/my radio.dat"
WINEPATH= wine "C:\\Program Files\\Talvora\\uninstall.exe" /S >/dev/null 2>>"$notes/wine-stderr.txt"
# The uninstaller runs on from a copy of itself; wait for it.
for _ in $(seq 1 120); do
    [ -f "$programs/Talvora.exe" ] || [ -f "$programs/Qt6Core.dll" ] || break
    sleep 0.5
done
check "uninstall removes the programs" test ! -e "$programs/Talvora.exe" -a ! -e "$programs/Qt6Core.dll" -a ! -e "$menu"
check "uninstall leaves the user's files" test -f "$programs/my radio.dat"
rm -rf "$programs"

echo "== wine run: $(($(date +%s) - started)) s"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
