#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build (with
# the diagnostics, so they keep compiling), its Debian package, an
# AddressSanitizer + UndefinedBehaviorSanitizer build, and the worker tests
# under ThreadSanitizer. Ends with one line of totals over all of them; exits
# non-zero on any failure. --quick and --label run one group of tests only
# (scripts/test.sh --help).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
label= skip_slow=
case "${1:-}" in
  -h|--help)
    cat <<'USAGE'
Usage: scripts/test.sh [--quick | --label LABEL]
Installs the missing Debian packages, builds and runs the tests. Ends with
the totals line "PASSED: N passed, 0 failed" (or "FAILED: ..."); the exit
status is non-zero on any failure.
  (no option)    every test: build/ (also builds the diagnostics), the
                 Debian package and its checks, build-asan/ (AddressSanitizer
                 and UndefinedBehaviorSanitizer), build-tsan/ (the worker
                 thread tests under ThreadSanitizer); what CI runs
  --quick        the model tests (plain C++, no widgets, no other programs)
                 except those labelled slow: builds only them in build/
  --label LABEL  every test of one ctest label in build/, building only
                 those: model, widget, process, threads or slow
  -h, --help     print this text and end
USAGE
    exit 0 ;;
  --quick) label=model skip_slow=1 ;;
  --label)
    label=${2:-}
    [ -n "$label" ] || { echo "test.sh: --label needs a label (model, widget, process, threads, slow)" >&2; exit 2; } ;;
  "") ;;
  *) echo "test.sh: unknown option $1 (see scripts/test.sh --help)" >&2; exit 2 ;;
esac
source "$top/scripts/deps.sh"
[ -n "$label" ] || tirm_install_missing "${TIRM_PACKAGING_PACKAGES[@]}" "${TIRM_PACKAGE_CHECK_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
log=$(mktemp)
passed=0 failed=0 status=0 done=
# A build that fails stops the script; the totals line still ends it.
finish() {
  rm -f "$log"
  if [ -z "$done" ]; then
    echo "== a build or the package failed; totals of the tests run so far"
    echo "FAILED: $passed passed, $((failed + 1)) failed"
  fi
}
trap finish EXIT

# count LOG: adds the summary "N% tests passed, F tests failed out of T" (ctest)
# or "Package: P passed, F failed" to the totals.
count() {
  local line p f t
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1 || true)
  if [ -n "$line" ]; then
    read -r f t < <(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/' <<<"$line")
    passed=$((passed + t - f)) failed=$((failed + f))
    return
  fi
  line=$(grep -E '^Package: [0-9]+ passed, [0-9]+ failed' "$1" | tail -1 || true)
  if [ -n "$line" ]; then
    read -r p f < <(sed -E 's/^Package: ([0-9]+) passed, ([0-9]+) failed.*/\1 \2/' <<<"$line")
    passed=$((passed + p)) failed=$((failed + f))
  fi
}

# stage COMMAND...: runs a test stage to the end, counts it, remembers a failure.
stage() {
  if "$@" 2>&1 | tee "$log"; then :; else status=1; fi
  count "$log"
}

# One label in build/: builds the programs of that label only (target
# tirm_tests_LABEL) and runs its tests.
if [ -n "$label" ]; then
  echo "== tests labelled $label${skip_slow:+ (not slow)}"
  TIRM_TARGETS="tirm_tests_$label" "$top/scripts/build.sh" build
  stage ctest --test-dir "$top/build" --output-on-failure -j "$jobs" -L "^$label\$" ${skip_slow:+-LE '^slow$'}
  verdict=PASSED
  [ "$status" -eq 0 ] && [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ] || verdict=FAILED
  echo "== tests labelled $label${skip_slow:+ (not slow)}"
  echo "$verdict: $passed passed, $failed failed"
  done=1
  [ "$verdict" = PASSED ]
  exit
fi

echo "== tests"
"$top/scripts/build.sh" build -DTIRM_DIAGNOSTICS=ON
stage ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

echo "== Debian package"
TIRM_PACKAGE_DIR=build "$top/scripts/package.sh"
stage "$top/scripts/check-package.sh" "$(ls "$top"/build/tirm-configurator_*.deb)"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
"$top/scripts/build.sh" build-asan -DTIRM_SANITIZE=ON -DTIRM_DIAGNOSTICS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  stage ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

echo "== worker tests under ThreadSanitizer"
TIRM_TARGETS="worker_thread_tests worker_chain_tests" "$top/scripts/build.sh" build-tsan -DTIRM_TSAN=ON -DTIRM_DIAGNOSTICS=OFF
TSAN_OPTIONS=halt_on_error=1 stage ctest --test-dir "$top/build-tsan" --output-on-failure -L threads

verdict=PASSED
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ] || verdict=FAILED
echo "== all three builds and the package"
echo "$verdict: $passed passed, $failed failed"
done=1
[ "$verdict" = PASSED ]
