#!/usr/bin/env bash
# Starts the game binary once per case on the X display this script was
# started on, each time on a fresh copy of SOURCE/bin changed as the case
# says, and waits up to 120 s for it to end; a start that goes on past the
# renderer (it prints the sound batch's path) is ended at once. A case is a
# folder of CASES: the
# files under its "content" folder replace those of bin/content, and each
# line of its file "remove" names a file of bin/content to take away. Prints
# "<case>.<key>=<value>" lines: the exit code (or ended=no), the lines that
# end the start ("...; the game ends") and the first of them, the lines on
# standard error, the sound batch's line on standard output (printed only
# when the start went on past the renderer), the sanitizer reports.
set -u
BIN="$1"
SOURCE="$2"
CASES="$3"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The driver a sanitizer build keeps loaded: PRELOAD.
source "$(dirname "$0")/driver_preload.sh"
for dir in "$CASES"/*/; do
  name=$(basename "$dir")
  rm -rf "$WORK/bin"
  cp -r "$SOURCE/bin" "$WORK/bin"
  [ -d "$dir/content" ] && cp -r "$dir/content/." "$WORK/bin/content/"
  if [ -f "$dir/remove" ]; then
    while IFS= read -r file; do rm -rf "$WORK/bin/content/$file"; done <"$dir/remove"
  fi
  (cd "$WORK" && exec env LD_PRELOAD="$PRELOAD" "$BIN" >out.txt 2>err.txt) &
  pid=$!
  for _ in $(seq 1 1200); do
    kill -0 "$pid" 2>/dev/null || break
    grep -qs '^bin/content/audio/audiobatch.json$' "$WORK/out.txt" && break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    echo "$name.ended=no"
  else
    wait "$pid"
    echo "$name.exit=$?"
  fi
  echo "$name.stops=$(grep -c '; the game ends$' "$WORK/err.txt")"
  echo "$name.line=$(grep -m 1 '; the game ends$' "$WORK/err.txt")"
  echo "$name.err_lines=$(wc -l <"$WORK/err.txt")"
  echo "$name.went_on=$(grep -c '^bin/content/audio/audiobatch.json$' "$WORK/out.txt")"
  echo "$name.sanitizer=$(cat "$WORK/out.txt" "$WORK/err.txt" | grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:')"
done
