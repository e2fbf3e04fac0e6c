#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build, an
# AddressSanitizer + UndefinedBehaviorSanitizer build, and the worker tests
# under ThreadSanitizer. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== tests"
"$top/scripts/build.sh" build
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$top/scripts/build.sh" build-asan -DTIRM_SANITIZE=ON -DTIRM_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

echo "== worker tests under ThreadSanitizer"
TIRM_TARGETS=worker_thread_tests "$top/scripts/build.sh" build-tsan -DTIRM_TSAN=ON -DTIRM_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$top/build-tsan" --output-on-failure -L threads
