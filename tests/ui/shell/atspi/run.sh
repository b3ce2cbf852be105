#!/usr/bin/env bash
# The accessibility walk as Orca would meet the program: an X server, a session bus of its
# own with the AT-SPI bus and registry it starts on demand, and Talvora with Qt's bridge on.
# Usage: run.sh BIN_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
cp -r "$bin/language" "$bin/Init" "$work/home/"

# The data the walk expects: two channels of its own, every other channel empty.
printf 'Location,Name,Frequency\r\n1,CH1,433.00000\r\n12,CH12,446.00625\r\n' >"$work/walk.csv"
"$bin/talvora-cli" import-csv "$work/walk.csv" --out "$work/walk.dat" --mode replace \
    --home "$work/home" --quiet

# A display of its own, numbered by the server: tests run side by side.
exec 3< <(Xvfb -displayfd 1 -screen 0 1366x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log")
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r -t 60 display <&3 || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=":$display"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export HOME="$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
dbus-run-session -- /usr/bin/python3 "$here/walk.py" --talvora "$bin/Talvora" \
    --home "$work/home" --data "$work/walk.dat"
