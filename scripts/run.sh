#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests or the
# diagnostics) and starts the Configurator.
#   scripts/run.sh                  with the panels attached to this computer
#   scripts/run.sh --virtual-panel  with the simulated panel (see README)
# Other arguments go to the program; --help answers without building.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  -h|--help)
    cat <<'USAGE'
Usage: scripts/run.sh [--virtual-panel] [program options]
Installs the missing Debian packages, builds the programs in build/
(tirm-configurator, tirm-cli, tirm-make-update; not the tests) and starts
build/tirm-configurator.
  --virtual-panel  attach the simulated panel instead of real hardware
                   (scenario variables TIRM_SIM_*: see README.md); also
                   builds it in build/sim/virtual-panel/
  -h, --help       print this text and end, without building
Program options (build/tirm-configurator --help): --help, --version.
USAGE
    exit 0 ;;
esac
source "$top/scripts/deps.sh"
# Only the programs: the tests and diagnostics are built by scripts/test.sh.
# build/ is shared with it, so its options stay as they are.
targets="tirm-configurator tirm-cli tirm-make-update"
[ "${1:-}" = "--virtual-panel" ] && targets+=" tirm_virtual_panel tirm_virtual_bootloader"
TIRM_TARGETS=$targets "$top/scripts/build.sh" build
if [ "${1:-}" = "--virtual-panel" ]; then
  shift
  export LD_LIBRARY_PATH="$top/build/sim/virtual-panel${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi
exec "$top/build/tirm-configurator" "$@"
