#!/usr/bin/env bash
# Installs what is missing, builds and starts the Configurator.
#   scripts/run.sh                  with the panels attached to this computer
#   scripts/run.sh --virtual-panel  with the simulated panel (see README)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
"$top/scripts/build.sh" build
if [ "${1:-}" = "--virtual-panel" ]; then
  export LD_LIBRARY_PATH="$top/build/sim/virtual-panel${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi
exec "$top/build/tirm-configurator"
