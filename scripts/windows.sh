#!/usr/bin/env bash
# The Windows release, cross-built on Debian and tested under wine. Builds the Qt toolchain
# when the cache lacks it (about 20 minutes on 2 cores, once), the Linux build (its icons
# and its simulated radio), then the three programs and their tests for Windows into
# build-windows/, where it writes:
#   Talvora-VERSION-windows-x64/       the programs, their data and DLLs
#   Talvora-VERSION-windows-x64.zip    the same folder, portable
#   Talvora-VERSION-setup-x64.exe      the installer (/S installs silently)
# and then runs the tests under wine (--no-test leaves them out).
#   TALVORA_WIN_CACHE       where the toolchain and wine's prefix are kept
#                           (default ~/.cache/talvora-windows)
#   TALVORA_WIN_BUILD_DIR   the Windows build folder (default build-windows/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TALVORA_WIN_CACHE:-$HOME/.cache/talvora-windows}
export TALVORA_WIN_CACHE=$cache
wbuild=${TALVORA_WIN_BUILD_DIR:-$root/build-windows}
run_tests=1
[ "${1:-}" = "--no-test" ] && run_tests=0

bash "$root/scripts/setup.sh"
bash "$root/scripts/windows-packages.sh"
qt=$(bash "$root/scripts/windows-toolchain.sh" | tail -n 1)
bash "$root/scripts/build.sh"
host_build=${TALVORA_BUILD_DIR:-$root/build}

host_cmake=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6$')")
start=$(date +%s)
cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DTALVORA_HOST_ICONS="$host_build/packaging/icons" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-test.sh" >/dev/null
cmake --build "$wbuild" -j"$(nproc)"
echo "== Windows cross-build: $(($(date +%s) - start)) s"
bash "$root/packaging/windows/deploy.sh" "$wbuild" "$qt" >/dev/null
ls -l "$wbuild"/Talvora-*.zip "$wbuild"/Talvora-*-setup-x64.exe | awk '{print "== " $9 ": " $5 " bytes"}'

[ "$run_tests" -eq 1 ] || exit 0
bash "$root/tests/windows/run-wine-tests.sh" "$wbuild" "$qt" "$host_build"
