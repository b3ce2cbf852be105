#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ends with CTest's summary line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

# A second build of everything without widgets (core, link, command-line tool, simulator,
# their tests and the fuzz corpus replays) under AddressSanitizer and
# UndefinedBehaviorSanitizer. It runs first so that the last line is the main summary; a
# failure here still makes the script fail. TALVORA_SANITIZE_TESTS=0 skips it.
sanitize_rc=0
if [ "${TALVORA_SANITIZE_TESTS:-1}" != 0 ]; then
    asan_build=${TALVORA_ASAN_BUILD_DIR:-$root/build-asan}
    # Unoptimised with line tables only: builds in less than half the time of the optimised
    # build, still gives file and line in every report, and keeps Qt's own assertions on.
    TALVORA_BUILD_DIR=$asan_build TALVORA_BUILD_TYPE=Debug bash "$root/scripts/build.sh" \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DTALVORA_SANITIZE=ON -DTALVORA_CORE_ONLY=ON
    echo "== Sanitizer build (ASan + UBSan): unit and e2e tests"
    (cd "$asan_build" &&
        ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1} \
        UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        ctest --output-on-failure -j"$(nproc)" --timeout 300 -L 'unit|e2e') || sanitize_rc=$?
    [ "$sanitize_rc" -eq 0 ] || echo "== Sanitizer build: tests FAILED (see above)"
fi

# The Windows release, cross-built and run under wine, where this machine has the cross
# toolchain (scripts/windows.sh builds it once); it also runs before the main summary.
windows_rc=0
if bash "$root/scripts/windows-toolchain.sh" --cached >/dev/null; then
    echo "== Windows release under wine"
    bash "$root/scripts/windows.sh" || windows_rc=$?
    [ "$windows_rc" -eq 0 ] || echo "== Windows release: FAILED (see above)"
else
    echo "== Windows release not tested: no Qt toolchain for Windows on this machine (bash scripts/windows.sh builds it, about 20 minutes once)"
fi

echo "== Main build: all tests"
cd "${TALVORA_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
[ "$sanitize_rc" -eq 0 ] || exit "$sanitize_rc"
exit "$windows_rc"
