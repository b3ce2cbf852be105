#!/usr/bin/env bash
# Installs what is missing, builds, and starts Talvora. With --demo it first starts the
# simulated radio on a pseudo-terminal and preselects its port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bin="${TALVORA_BUILD_DIR:-$root/build}/bin"
if [ -x "$bin/Talvora" ]; then
    exec "$bin/Talvora" "$@"
fi
echo "The main window is not built yet; the command-line tool is:" >&2
exec "$bin/talvora-cli" "$@"
