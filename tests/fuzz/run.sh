#!/usr/bin/env bash
# Runs one fuzz target for a given time:  tests/fuzz/run.sh TARGET SECONDS [libFuzzer options]
# TARGET is one of the names in tests/fuzz/CMakeLists.txt (datafile, imagecodec, frames,
# inifile, ...); "list" prints them.
#
# Builds with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into
# $TALVORA_FUZZ_BUILD_DIR (default build-fuzz/). The fuzzer starts from the seed corpus
# kept in tests/fuzz/corpus/TARGET and collects what it finds in the build directory:
#   BUILD/fuzz-work/TARGET/   the inputs it found interesting (not kept in the repository)
#   BUILD/fuzz-findings/TARGET/  crashes, leaks, time-outs: copy each reproducer into
#                             tests/fuzz/corpus/TARGET/ once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TALVORA_FUZZ_BUILD_DIR:-$root/build-fuzz}
target=${1:?usage: run.sh TARGET SECONDS [libFuzzer options]}

if [ "$target" = list ]; then
    sed -n 's/^ *talvora_fuzz_target(\([a-z_]*\) .*/\1/p' "$root/tests/fuzz/CMakeLists.txt"
    exit 0
fi
seconds=${2:?usage: run.sh TARGET SECONDS [libFuzzer options]}
shift 2

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTALVORA_FUZZ=ON -DTALVORA_SANITIZE=ON -DTALVORA_CORE_ONLY=ON >/dev/null
fi
cmake --build "$build" --target "fuzz_$target" -j"${TALVORA_FUZZ_JOBS:-2}" >/dev/null

case "$target" in
datafile) max_len=20000 ;;
imagecodec) max_len=16384 ;;
inifile) max_len=8192 ;;
channelcsv) max_len=8192 ;;
*) max_len=4096 ;;
esac

work=$build/fuzz-work/$target
findings=$build/fuzz-findings/$target
mkdir -p "$work" "$findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# The targets write real files; a saved file is synced to disk, which on tmpfs costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
# New inputs go to the first corpus folder only, so the seed folder stays as committed.
exec "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$@" \
    "$work" "$root/tests/fuzz/corpus/$target"
