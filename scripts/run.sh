#!/usr/bin/env bash
# Installs what is missing, builds, and starts Talvora. With --demo it first starts the
# simulated radio (all 199 channels programmed) on a pseudo-terminal, starts Talvora with
# that port preselected for the run, and stops the simulator when Talvora ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bin="${TALVORA_BUILD_DIR:-$root/build}/bin"

demo=0
args=()
for a in "$@"; do
    if [ "$a" = "--demo" ]; then demo=1; else args+=("$a"); fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: run this from a desktop session (or under xvfb-run)." >&2
fi

if [ "$demo" -eq 0 ]; then
    exec "$bin/Talvora" ${args[@]+"${args[@]}"}
fi

out=$(mktemp)
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -f "$out"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$bin/talvora-radiosim" --preset full >"$out" &
sim_pid=$!
device=""
for _ in $(seq 1 100); do
    device=$(head -n 1 "$out" 2>/dev/null || true)
    [ -n "$device" ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
    sleep 0.05
done
if [ -z "$device" ]; then
    echo "The simulated radio did not start." >&2
    exit 1
fi
echo "Simulated radio on $device (Program > Read from Radio reads it)." >&2
"$bin/Talvora" --demo --port "$device" ${args[@]+"${args[@]}"}
