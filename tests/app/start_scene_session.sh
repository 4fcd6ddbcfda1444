#!/usr/bin/env bash
# Starts the game binary on a copy of the content whose start scene is damaged
# (MODE: missing, halved or random) on the X display this script was started
# on, and waits up to 120 s for it to end. Prints "key=value" lines: the exit
# code (or ended=no), the lines naming the start scene, how many lines in all,
# the sanitizer reports. A missing or damaged start scene is told before
# anything is loaded, by the content folder's check.
set -u
BIN="$1"
MODE="$2"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$SRC/bin" "$WORK/bin"
SCENE="$WORK/bin/content/SplashScreen.json"
case "$MODE" in
  missing) rm "$SCENE" ;;
  halved) head -c "$(($(stat -c %s "$SCENE") / 2))" "$SRC/bin/content/SplashScreen.json" >"$SCENE" ;;
  random) python3 -c "import random,sys; random.seed(38); sys.stdout.buffer.write(bytes(random.getrandbits(8) for _ in range(4096)))" >"$SCENE" ;;
esac
# The driver a sanitizer build keeps loaded: PRELOAD.
source "$(dirname "$0")/driver_preload.sh"
LOG="$WORK/game.log"
(cd "$WORK" && LD_PRELOAD="$PRELOAD" timeout -s KILL 120 "$BIN" >"$LOG" 2>&1)
code=$?
if [ "$code" -eq 137 ]; then echo "ended=no"; else echo "exit=$code"; fi
echo "ends_line=$(grep -c '^The start scene "bin/content/SplashScreen.json" could not be loaded; the game ends$' "$LOG")"
echo "lacks_line=$(grep -c '^The game'"'"'s content folder ".*/bin/content" lacks the start scene "SplashScreen.json"$' "$LOG")"
echo "open_line=$(grep -c '^Failed to open file "bin/content/SplashScreen.json": No such file or directory$' "$LOG")"
echo "format_line=$(grep -c '^The game'"'"'s content folder ".*/bin/content" holds a start scene "SplashScreen.json" that is not valid JSON (.* at offset [0-9]*)$' "$LOG")"
echo "lines=$(wc -l <"$LOG")"
echo "sanitizer_reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")"
