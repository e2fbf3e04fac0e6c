#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [cmake options...]
# TIRM_TARGETS limits the build to the named targets.
set -euo pipefail
dir=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$top/$dir" --parallel "$(nproc)" ${TIRM_TARGETS:+--target $TIRM_TARGETS}
