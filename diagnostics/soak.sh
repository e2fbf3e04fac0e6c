#!/usr/bin/env bash
# Soak run of the program against the virtual panel, under AddressSanitizer
# with leak detection: soak.sh [SECONDS] [--plain] (default 3600 s; --plain
# builds without sanitizers, for the GUI's pauses as a user meets them).
# Prints the cycles done, the failures reported, the resident memory at start
# and end and the longest time the GUI thread did not answer. Not run by
# scripts/test.sh (which only builds tirm-soak). TIRM_SOAK_STACKS=1 also
# writes the GUI thread's stack whenever it stays silent for 90 ms.
set -euo pipefail
seconds=3600
sanitize=ON
for arg in "$@"; do
  case $arg in
    --plain) sanitize=OFF ;;
    *) seconds=$arg ;;
  esac
done
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/${TIRM_SOAK_DIR:-build-soak}
[ $sanitize = OFF ] && dir=$dir-plain

source "$top/scripts/deps.sh"

cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRM_SANITIZE=$sanitize -DTIRM_DIAGNOSTICS=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target tirm-soak tirm_virtual_panel tirm_virtual_bootloader

# A small quarantine keeps freed memory from counting as resident, so the
# figures show the program's own memory. The offscreen platform's notes
# about raising windows (each ping asks for it) are left out.
cd "$(mktemp -d)"
QT_QPA_PLATFORM=offscreen LD_LIBRARY_PATH="$dir/sim/virtual-panel${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8 "$dir/diagnostics/soak/tirm-soak" "$seconds" \
  2> >(grep -v -e 'does not support raise()' -e 'does not support propagateSizeHints()' >&2)
