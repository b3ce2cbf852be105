#!/usr/bin/env bash
# CTest's launcher for the cross-built test programs (CMAKE_CROSSCOMPILING_EMULATOR): runs one
# under wine and passes its exit status on. Under wine a Qt Test program's report comes
# reliably only through a file (-o FILE,txt), so it is written to one and shown afterwards.
# scripts/windows.sh sets up wine's prefix and search path (WINEPREFIX, WINEPATH).
set -u
exe=$1
shift
report=$(mktemp --suffix=.txt)
trap 'rm -f "$report"' EXIT
wine "$exe" "$@" -o "$report,txt" >/dev/null 2>&1
rc=$?
cat "$report"
exit "$rc"
