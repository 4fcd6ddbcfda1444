#!/usr/bin/env bash
# Screenshots of the level select and of every level at 1280x720 (or the
# screen size TB_SCREEN gives, such as 1920x1080), taken from
# the Release game as a player sees it: the game runs under an X server of its
# own (tools/own_display.sh) and is driven with xdotool. For each level:
#   NN-select-<level>.png   the level select with that level highlighted
#   NN-play-<level>.png     the level a few seconds into the first round
#   NN-west-<level>.png     both players run to the west wall (the camera
#                           zooms in there and shows what lies beyond it)
#   NN-east-<level>.png     the same at the east wall
# Then tools/contrast.py measures, on the ZeroHourTower picture, the tower
# floors' top edges against the wall behind them, and the lift's chevrons
# against the beam around them.
#
#   tools/level_shots.sh [OUT_DIR]     (default /tmp/tb_level_shots)
# Needs build/release/TarrowBrimble, Xvfb, xdotool and ImageMagick.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$(realpath -m "${1:-/tmp/tb_level_shots}")
if [ -z "${TB_SHOTS_INNER:-}" ]; then
  mkdir -p "$OUT"
  rm -f "$OUT"/*.png
  TB_SHOTS_INNER=1 exec "$ROOT/tools/own_display.sh" "${TB_SCREEN:-1280x720}x24" "$0" "$OUT"
fi
BIN="$ROOT/build/release/TarrowBrimble"
[ -x "$BIN" ] || { echo "level_shots: build the Release game first" >&2; exit 1; }
cd "$ROOT"
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true

. "$ROOT/tools/drive_keys.sh"
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
shot() { import -window root "$OUT/$1.png" && echo "$OUT/$1.png"; }

# One run of the game per level: key presses from the highlighted ZeroHourTower card.
n=0
for entry in "MistyMountains:a" "ZeroHourTower:" "PinwheelPyramid:d"; do
  level=${entry%%:*}; keys=${entry#*:}
  LOG="$OUT/game-$level.log"
  stdbuf -oL -eL "$BIN" >"$LOG" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    xdotool search --name '^Tarrow Brimble$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 6
  press space          # splash -> main menu
  sleep 3
  press space          # PLAY -> level select
  sleep 5              # the cards slide in; a key pressed before they stand is lost
  [ -n "$keys" ] && press "$keys"
  sleep 2
  n=$((n + 1)); shot "$(printf '%02d' $n)-select-$level"
  press space
  if ! wait_log '^New Round Start' 90; then
    echo "level_shots: $level did not start; see $LOG" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; continue
  fi
  sleep 6
  n=$((n + 1)); shot "$(printf '%02d' $n)-play-$level"
  hold a 3.5
  sleep 1.5
  n=$((n + 1)); shot "$(printf '%02d' $n)-west-$level"
  hold d 7
  sleep 1.5
  n=$((n + 1)); shot "$(printf '%02d' $n)-east-$level"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
python3 "$ROOT/tools/contrast.py" floors "$OUT"/*-play-ZeroHourTower.png
python3 "$ROOT/tools/contrast.py" updraft "$OUT"/*-play-ZeroHourTower.png 255,244,176
