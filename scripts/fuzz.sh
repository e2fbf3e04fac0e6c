#!/usr/bin/env bash
# Builds a libFuzzer target with clang and runs it for a fixed number of
# inputs over the seed corpus kept in fuzz/corpus/:
#   fuzz.sh update|config|journal|keys|panel [RUNS]
# New inputs go to a scratch folder; crashes to build-fuzz/artifacts/.
set -euo pipefail
target=${1:-update}
runs=${2:-200000}
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/${TIRM_FUZZ_DIR:-build-fuzz}

source "$top/scripts/deps.sh"
tirm_install_missing clang libclang-rt-14-dev

case $target in
  update) exe=update_file_fuzz max_len=80000 ;;
  config) exe=config_file_fuzz max_len=256 ;;
  journal) exe=journal_file_fuzz max_len=4096 ;;
  keys) exe=key_file_fuzz max_len=2048 ;;
  panel) exe=panel_fuzz max_len=4096 ;;
  *) echo "unknown fuzz target: $target (known: update config journal keys panel)" >&2; exit 2 ;;
esac

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTIRM_FUZZ=ON -DTIRM_TESTS=OFF -DTIRM_DIAGNOSTICS=OFF >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target "$exe"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$dir/artifacts"
"$dir/fuzz/$exe" -runs="$runs" -seed=1 -max_len="$max_len" -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$dir/artifacts/" "$scratch" "$top/fuzz/corpus/$target"
