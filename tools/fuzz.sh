#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs every target for SECONDS
# each (default 60), as many at once as the machine has cores (FUZZ_JOBS sets
# fewer). Each target starts from its seed corpus (tools/fuzz/corpus/<target>/,
# and for the editor's and the text's fonts the shipped fonts in
# bin/content/fonts/; never written to) and grows a working corpus in
# build/fuzz/corpus/<target>/.
# Per input: at most 2 s (the image target 20 s, see timeout_of), 512 MB and
# 64 KiB (the fonts 128 KiB, see max_len_of).
# Prints per target the runs, the coverage reached and every crash, hang or
# leak with the path of its reproducer; exits non-zero when any target found
# something. An input that took longer than its limit while every target ran
# at once (libFuzzer's timeout-* and slow-unit-* files) is a finding only when
# it does so again: it is run once more alone, and counts when that run is
# stopped or uses more than the limit in processor time; otherwise it is
# moved to build/fuzz/slow/<target>/ and listed as slow under load.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
tools/install-deps.sh fuzz
BUILD="$PWD/build/fuzz"
JOBS="${FUZZ_JOBS:-$(nproc)}"
TARGETS=(scene_file prefab_file texture_batch sound_batch particle_batch asset_batch tile_map options_file image sound
  editor_font text_font scene_check)
if [ $# -gt 0 ]; then TARGETS=("$@"); fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_FUZZ=ON \
  -DTB_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]/#/fuzz_}" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ALSOFT_DRIVERS=null

# Seconds one input may take. A legal picture of the decoder's pixel limit
# (4096 x 2048), from a compressed PNG file of a few kilobytes, takes several
# seconds to decode under the sanitizers; 20 s leaves room for a loaded machine, and an input that takes longer is a fault.
timeout_of() {
  case "$1" in
    image) echo 20 ;;
    *) echo 2 ;;
  esac
}

# Bytes one input may hold: the font targets start from whole fonts (the
# editor's own is 94 KiB; the 5 MB pixel font of the titles seeds only its
# first 128 KiB).
max_len_of() {
  case "$1" in
    editor_font | text_font) echo 131072 ;;
    *) echo 65536 ;;
  esac
}

# The folders a target's seeds come from (the same as the shipped seeds of its
# entry in tests/fuzz/fuzz_harness.cpp).
seeds_of() {
  if [ -d "tools/fuzz/corpus/$1" ]; then echo "$PWD/tools/fuzz/corpus/$1"; fi
  case "$1" in
    editor_font | text_font) echo "$PWD/bin/content/fonts" ;;
    scene_check) echo "$PWD/bin/content" ;;
  esac
}

run_target() {
  local t="$1"
  local corpus="$BUILD/corpus/$t" artifacts="$BUILD/artifacts/$t" seeds
  mkdir -p "$corpus" "$artifacts"
  mapfile -t seeds < <(seeds_of "$t")
  "$BUILD/fuzz_$t" "$corpus" "${seeds[@]}" -max_total_time="$SECONDS_EACH" -timeout="$(timeout_of "$t")" \
    -rss_limit_mb=512 -malloc_limit_mb=512 -max_len="$(max_len_of "$t")" -print_final_stats=1 \
    -report_slow_units="$(timeout_of "$t")" -artifact_prefix="$artifacts/" >"$BUILD/$t.log" 2>&1 || true
}

# The rerun of the inputs that took too long (see tools/fuzz_rerun.sh).
source tools/fuzz_rerun.sh

rm -rf "$BUILD/artifacts" "$BUILD/slow" "$BUILD/slow.txt"
running=0
for t in "${TARGETS[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then wait -n; running=$((running - 1)); fi
done
wait
for t in "${TARGETS[@]}"; do
  confirm_slow_inputs "$t" "$BUILD/fuzz_$t" "$(timeout_of "$t")" "$BUILD/artifacts/$t" "$BUILD"
done

found=0
printf '%-16s %10s %8s %8s  %s\n' target runs cov features findings
for t in "${TARGETS[@]}"; do
  log="$BUILD/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  crashes=$(find "$BUILD/artifacts/$t" -type f | sort | tr '\n' ' ' || true)
  if [ -n "$crashes" ]; then found=1; fi
  printf '%-16s %10s %8s %8s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${crashes:-none}"
done
if [ -f "$BUILD/slow.txt" ]; then
  echo "Slow under load only (reproducers in $BUILD/slow/):"
  cat "$BUILD/slow.txt"
fi
if [ "$found" -ne 0 ]; then
  echo "Reproduce with: $BUILD/fuzz_<target> <reproducer>; logs in $BUILD/<target>.log"
fi
exit "$found"
