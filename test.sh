#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test through ctest, under an Xvfb display of its own and a silent sound device
# (the heap-retention tests build without the sanitizers, whose allocator they
# cannot test). Ends with the list of skipped tests and their reasons.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# Includes between the source folders run one way (names each upward one).
python3 tools/check_includes.py
# Process-wide state is kept in each folder's registry and put back by its
# reset (names each stray or unreset variable and each reset not called).
python3 tools/check_state.py
JOBS="$(nproc)"
# A new build folder uses Ninja; an existing one keeps its generator.
cmake -S . -B build/asan $(tools/build_generator.sh build/asan) -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$JOBS"
# The window tests start the sanitized game from the same build (ctest gives
# each test TB_BUILD_DIR); ./run.sh builds the Release game.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export LIBGL_ALWAYS_SOFTWARE=1
# No shader disk cache: its writer thread may still be ending while the leak
# check stops every thread at exit, and the check's tracer then crashes
# ("Tracer caught signal 11"), failing a test that passed.
export MESA_SHADER_CACHE_DISABLE=true
# The results of this run only: the skipped tests are listed from them.
RESULTS=build/asan/test-results
mkdir -p "$RESULTS"
find "$RESULTS" -name '*.xml' -delete
status=0
# -noreset: the server would otherwise reset whenever its last client leaves,
# dropping a test's connection that is still being set up at that moment.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir build/asan --output-on-failure -j"$JOBS" --timeout 600 || status=$?
# Picture decoding under valgrind's memcheck, which sees pixels made from
# memory nobody wrote (the sanitizers cannot): the decoding's tests and every
# kept picture input, in a program built without the sanitizers.
valgrind --quiet --error-exitcode=1 --track-origins=yes build/asan/image_memcheck --gtest_brief=1 || status=1
# Every skipped test with its reason, and the failed ones; one skipped for want
# of what this script provides (the display, the game binary, the sound device,
# the C library's allocator) fails the run.
python3 tools/skipped_tests.py "$RESULTS" || status=1
exit "$status"
