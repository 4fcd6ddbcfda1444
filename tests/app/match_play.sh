#!/usr/bin/env bash
# Plays one whole match of the real game with real keys, on the X display this
# script was started on: splash, main menu, level select, a fight, rounds ended
# through the pause menu's forfeit, the end screen, back to the main menu and
# out through the quit dialog. Prints "key=value" lines for the caller; the
# game's log and a screenshot of each stage go to the folder given as $2.
set -u
BIN="$1"
OUT="$2"
mkdir -p "$OUT"
rm -f "$OUT"/*.png
LOG="$OUT/game.log"
# A sanitizer build: keep Mesa's software driver loaded for the whole run, as
# the window test does, so the leak check at exit can attribute its blocks.
DRIVER=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if ldd "$BIN" | grep -q libasan && [ -e "$DRIVER" ]; then
  export LD_PRELOAD="$DRIVER"
  export ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"
fi
"$BIN" >"$LOG" 2>&1 &
pid=$!
unset LD_PRELOAD

fail() {
  echo "failed=$1"
  echo "---- log tail" >&2
  tail -n 40 "$LOG" >&2
  kill -9 "$pid" 2>/dev/null
  exit 0
}

alive() { kill -0 "$pid" 2>/dev/null; }

# Waits until the log holds a line matching the pattern, at most $2 seconds.
wait_log() {
  local pattern="$1" seconds="$2" count="${3:-1}"
  for _ in $(seq 1 $((seconds * 10))); do
    [ "$(grep -c -E "$pattern" "$LOG" 2>/dev/null)" -ge "$count" ] && return 0
    alive || return 1
    sleep 0.1
  done
  return 1
}

# A key press as a player makes it: down, held across a few frames, up.
press() {
  for k in "$@"; do
    xdotool keydown "$k"; sleep 0.15; xdotool keyup "$k"; sleep 0.25
  done
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

stage=0
shot() {
  stage=$((stage + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$OUT" "$stage" "$1")
  import -window root "$file" 2>/dev/null
  echo "shot_$stage=$file"
  # How far the picture is from one flat colour, and how many pixels differ
  # from the previous stage's picture.
  echo "spread_$stage=$(convert "$file" -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null)"
  if [ -n "${last_shot:-}" ]; then
    echo "changed_$stage=$(compare -metric AE "$last_shot" "$file" null: 2>&1 | cut -d' ' -f1)"
  fi
  last_shot="$file"
}

wid=$(timeout 120 xdotool search --sync --pid "$pid" --name '^Tarrow Brimble$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"
xdotool windowfocus --sync "$wid" 2>/dev/null
for _ in $(seq 1 300); do
  xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && break
  sleep 0.1
done
xdotool mousemove --window "$wid" 640 360

# 1. The splash: any press gives the main menu.
sleep 4
shot splash
press space
sleep 4
shot menu

# 2. "Game" is highlighted: Space, the fade, the level select; Space again on
#    "ZeroHourTower" and the fade give the level.
press space
sleep 4
shot levelselect
press space
wait_log '^numActivePlayers: 2' 90 || fail "level did not start"
wait_log '^New Round Start' 30 || fail "no round start"

# 3. A fight after "FIGHT!" (6.5 s of intro on the round clock).
sleep 8
shot fight
xdotool keydown d; sleep 0.8; xdotool keyup d
hold w 0.3
xdotool mousedown 3; sleep 1.2; xdotool mouseup 3
xdotool click 1; sleep 0.5
hold a 0.6
shot fighting

# 4. Rounds end through the pause menu: Escape, Right, Down, Space opens the
#    forfeit dialog, Down, Space confirms; until the match-ending round.
for round in 1 2 3 4 5 6; do
  if [ "$round" -gt 1 ]; then
    wait_log '^New Round Start' 60 "$round" || fail "round $round did not start"
    sleep 7
  fi
  press Escape
  sleep 2
  [ "$round" -eq 1 ] && shot pause
  press Right Down space
  sleep 2
  [ "$round" -eq 1 ] && shot forfeit
  press Down space
  wait_log '^Round [0-9]+ over!' 60 "$round" || fail "round $round did not end"
  grep -q -E '^Round 0 over!' "$LOG" && break
done
grep -q -E '^Round 0 over! Player [12] wins!' "$LOG" || fail "match did not end"

# 5. The end screen: both players ready up, the countdown returns to the menu.
sleep 5
shot endscreen
press Return
sleep 1
press Return
sleep 6
shot backtomenu

# 6. Escape opens the quit dialog; Down, Space end the program.
press Escape
sleep 2
shot quit
press Down space
for _ in $(seq 1 600); do
  alive || break
  sleep 0.1
done
if alive; then fail "still running after quit"; fi
wait "$pid"
echo "exit=$?"
echo "sanitizer_reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")"
echo "round_starts=$(grep -c '^New Round Start' "$LOG")"
echo "match_end=$(grep -c -E '^Round 0 over! Player [12] wins!' "$LOG")"
echo "bad_lines=$(grep -c -E 'NO PREFAB|not loaded|ERROR::|Audio error!' "$LOG")"
echo "stages=$stage"
