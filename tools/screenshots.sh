#!/usr/bin/env bash
# Takes the pictures a player sees of the screen effects, the HUD, the
# health labels and every title drawn as text, at 1280x720 (or the screen
# size TB_SCREEN gives, such as 1920x1080): starts the game
# (default build/release/TarrowBrimble) under an X server of its own and plays
# it with xdotool as a player would, with the debug keys (Ctrl+Shift) for the
# end screen and an elimination.
#   tools/screenshots.sh [OUT_DIR] [BINARY]      # OUT_DIR default /tmp/tb_shots
# Pictures, in OUT_DIR:
#   menu-slam-*.png      the first frames of the menu, as the title slams down
#   menu.png             the main menu, PLAY highlighted
#   menu-quit.png        the main menu, QUIT highlighted, over the footer
#   quit-dialog.png      "QUIT THE GAME?"
#   options.png          "OPTIONS"
#   level-select.png     "CHOOSE A LEVEL"
#   countdown-*.png      the round intro: "3", "2", "1", "FIGHT!" as they land
#   side-by-side.png     two players next to each other, their health labels
#   hit-shake-*.png      a lethal hit: shake, blur and invert with the HUD
#   pause.png            "P1 Pause"
#   end-screen.png       "MATCH OVER" and the end screen's hint line
# Each picture's edges are checked for black rows and columns; the findings
# are printed as "edges <file>: <black edge pixels>".
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-/tmp/tb_shots}"
BIN="${2:-$PWD/build/release/TarrowBrimble}"
SCREEN="${TB_SCREEN:-1280x720}"
W=${SCREEN%x*} H=${SCREEN#*x}
if [ -z "${TB_SCREENSHOTS_DISPLAY:-}" ]; then
  export TB_SCREENSHOTS_DISPLAY=1
  exec tools/own_display.sh "${SCREEN}x24" "$0" "$OUT" "$BIN"
fi
mkdir -p "$OUT"
rm -f "$OUT"/*.png
export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true ALSOFT_DRIVERS=null
export MAGICK_THREAD_LIMIT=1
LOG="$OUT/game.log"
stdbuf -oL -eL "$BIN" >"$LOG" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

grab() { import -window root "$OUT/$1.png"; echo "shot $OUT/$1.png"; }
PRESS_HOLD=0.2 PRESS_GAP=0.8
. tools/drive_keys.sh
# Black pixels (every channel below 8 of 255) on the outermost rows and columns.
black_edges() {
  local total=0 n crop
  for crop in "${W}x1+0+0" "${W}x1+0+$((H - 1))" "1x${H}+0+0" "1x${H}+$((W - 1))+0"; do
    n=$(convert "$1" -crop "$crop" +repage -fx 'r<0.03 && g<0.03 && b<0.03' \
      -format '%[fx:int(mean*w*h+0.5)]' info:)
    total=$((total + n))
  done
  echo "$total"
}

wid=$(timeout 120 xdotool search --sync --pid "$pid" --name '^Tarrow Brimble$' | head -1)
until xwininfo -id "$wid" | grep -q IsViewable; do sleep 0.2; done
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 640 360
sleep 4

# The main menu: the title slams down as it opens.
xdotool keydown space; sleep 0.1; xdotool keyup space
for k in 1 2 3 4 5 6 7 8; do import -window root "$OUT/.slam-$k.miff"; done
for k in 1 2 3 4 5 6 7 8; do
  convert "$OUT/.slam-$k.miff" "$OUT/menu-slam-$k.png" && echo "shot $OUT/menu-slam-$k.png"
  rm -f "$OUT/.slam-$k.miff"
done
sleep 4
grab menu
press Up
sleep 2
grab menu-quit
press Escape
sleep 2
grab quit-dialog
press space           # "NO" is highlighted
sleep 2
press Down Down       # PLAY -> CONTROLS -> OPTIONS
sleep 1.5
press space
sleep 3
grab options
press Escape          # the menu comes back with PLAY highlighted
sleep 3
press space
sleep 3
grab level-select
press space
wait_log '^New Round Start' 120
for k in 1 2 3 4 5 6 7 8 9 10 11 12; do grab "countdown-$k"; sleep 0.4; done
sleep 3
# Both keyboard players follow the same keys: they walk left, hopping now and
# then over what stands in the way, until the second catches up with the
# first at the level's left wall.
xdotool keydown a
for k in $(seq 1 8); do
  sleep 1.4; xdotool keydown w; sleep 0.3; xdotool keyup w
done
xdotool keyup a
sleep 1.5
grab side-by-side
debug_key 1; sleep 0.5  # Player 1 is eliminated: a lethal hit with its effects
for k in 1 2 3 4 5 6; do grab "hit-shake-$k"; done
sleep 3
press Escape
sleep 2
grab pause
press Escape
sleep 2
debug_key f; sleep 0.5  # the end screen
sleep 5
grab end-screen
for f in "$OUT"/*.png; do echo "edges $(basename "$f"): $(black_edges "$f")"; done
