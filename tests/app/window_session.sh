#!/usr/bin/env bash
# Drives the real game binary on the X display this script was started on:
# waits for its window, takes a screenshot, optionally toggles full screen with
# F11 (out, or out and back in "f11back" mode, with a screenshot of the first
# frame after; out with the editor shown in "editorf11" mode), then closes it
# with Alt+F4 (held, or tapped at once in "quick" mode). Prints "key=value"
# lines for the caller.
set -u
BIN="$1"
MODE="${2:-plain}"
SHOT="${3:-/tmp/tb_shot.png}"
# A caller that keeps no screenshot passes /dev/null: the waits below still
# look at the screen, through a picture of their own removed at the end.
if [ "$SHOT" = /dev/null ]; then
  SHOT=$(mktemp --suffix=.png)
  trap 'rm -f "$SHOT"' EXIT
fi
# The driver a sanitizer build keeps loaded: PRELOAD.
source "$(dirname "$0")/driver_preload.sh"
LOG=/tmp/tb_game_$$.log
# Starts the game and waits up to 90 s for its window (a sanitizer build on a
# loaded machine can take long to open it). Sets pid and wid; wid stays empty
# when the game ended first.
start_game() {
  LD_PRELOAD="$PRELOAD" "$BIN" >"$LOG" 2>&1 &
  pid=$!
  wid=""
  for _ in $(seq 1 900); do
    wid=$(xdotool search --name '^Tarrow Brimble$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
}
start_game
# The display refused the game's connection although it answers other
# clients: a passing fault of the X server's, not the game's. Start it again once.
if [ -z "$wid" ] && grep -q 'Failed to open display' "$LOG" && xdpyinfo >/dev/null 2>&1; then
  echo "window_session: the game could not open $DISPLAY, which answers; starting it again" >&2
  cat "$LOG" >&2
  start_game
fi
if [ -z "$wid" ]; then
  echo "window=none"; kill "$pid" 2>/dev/null
  echo "the game's output:" >&2; tail -20 "$LOG" >&2; exit 0
fi
# Wait until the window is mapped and drawn (a sanitizer build starts slowly).
for _ in $(seq 1 300); do
  xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable && break
  sleep 0.1
done
# Wait (up to 30 s) for the first frame on the screen: any lit pixel.
for _ in $(seq 1 150); do
  import -window root "$SHOT" 2>/dev/null &&
    [ "$(convert "$SHOT" -colorspace Gray -format '%[fx:maxima>0]' info: 2>/dev/null)" = 1 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
echo "window=$wid"
# The signals the game ignores: /proc's SigIgn mask, in hexadecimal.
echo "ignored_signals=$(awk '/^SigIgn:/ {print $2}' "/proc/$pid/status" 2>/dev/null)"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "geometry=${WIDTH}x${HEIGHT}"
echo "origin=${X},${Y}"
echo "viewable=$(xwininfo -id "$wid" | grep -c IsViewable)"
# Screenshots until a picture shows (the first frames can be slow on a loaded
# machine, and the splash changes its logo as it runs): the brightest point of
# the middle of the screen, where every splash logo, and later the menu, draws.
bright=""
for _ in $(seq 1 40); do
  import -window root "$SHOT" 2>/dev/null || break
  bright=$(convert "$SHOT" -crop 960x540+480+270 +repage -colorspace HSB -channel B -separate \
    -format '%[fx:int(255*maxima)]' info:)
  [ "$bright" -gt 150 ] 2>/dev/null && break
  sleep 0.5
done
if [ -n "$bright" ]; then
  echo "shot=$SHOT"
  echo "bright=$bright"
  echo "mean=$(convert "$SHOT" -colorspace Gray -format '%[fx:mean]' info:)"
fi
xdotool mousemove 50 50
# F11 from full screen: waits for the 1600x900 window (the switch happens in
# the game's next frame; a loaded machine takes longer), prints its size and
# puts the pointer on it (without a window manager the focus follows the
# pointer). Leaves the window's geometry in WIDTH, HEIGHT, X and Y.
f11_to_window() {
  xdotool key F11
  for _ in $(seq 1 300); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "${WIDTH}x${HEIGHT}" = "1600x900" ] && break
    sleep 0.1
  done
  echo "after_f11=${WIDTH}x${HEIGHT}"
  xdotool mousemove --window "$wid" 20 20
}
if [ "$MODE" = "f11" ]; then
  f11_to_window
fi
if [ "$MODE" = "f11back" ]; then
  # F11 out to the window and back to full screen, then the first frame drawn
  # after the switch back. Space takes the game from the splash, whose last
  # part is black, to the main menu (or from the menu to the level select):
  # pictures lit to their edges, so one that fills the screen shows at every
  # corner.
  FULL="${WIDTH}x${HEIGHT}"
  GRAB="$SHOT.grab.ppm"
  # Whether the picture on the screen has a lit pixel in each corner of the
  # rectangle W H X Y (a fresh grab).
  corners_lit() {
    local w=$1 h=$2 x=$3 y=$4 c crops=()
    import -window root "$GRAB" 2>/dev/null || return 1
    for c in "+$x+$y" "+$((x + w - 16))+$y" "+$x+$((y + h - 16))" "+$((x + w - 16))+$((y + h - 16))"; do
      crops+=("(" -clone 0 -crop "16x16$c" +repage ")")
    done
    [ "$(convert "$GRAB" "${crops[@]}" -delete 0 -colorspace Gray -format '%[fx:maxima>0]' info:)" = 1111 ]
  }
  # Waits up to $1 seconds for corners_lit with the rest of the arguments.
  wait_corners() {
    local end=$((SECONDS + $1)); shift
    until corners_lit "$@"; do
      [ "$SECONDS" -lt "$end" ] && kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.2
    done
  }
  # A window of another client, off the screen, to take the focus from the
  # game (the root window would not: the pointer over the game gives it back).
  xev -name tb_focus_sink -geometry "16x16+$((WIDTH + 100))+$((HEIGHT + 100))" >/dev/null 2>&1 &
  sink_pid=$!
  xdotool key space
  wait_corners 90 "$WIDTH" "$HEIGHT" 0 0 && echo "menu=1"
  sink=$(xdotool search --name '^tb_focus_sink$' 2>/dev/null | head -1)
  f11_to_window
  wait_corners 90 "$WIDTH" "$HEIGHT" "$X" "$Y" && echo "windowed_drawn=1"
  xdotool key F11
  # As soon as the window has switched (inside the game's frame, before it
  # draws), the focus goes to the other window: the frame after it sees the
  # focus gone and draws nothing, so the screen keeps the switching frame's
  # picture until the focus comes back.
  for _ in $(seq 1 6000); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "${WIDTH}x${HEIGHT}" = "$FULL" ] && break
  done
  [ -n "$sink" ] && xdotool windowfocus "$sink" && echo "focus_taken=1"
  echo "after_f11_back=${WIDTH}x${HEIGHT}"
  # The switching frame is on the screen once the corner that lies outside the
  # window it left (the screen's bottom-left) is lit: its picture fills the
  # screen, or lies in that corner.
  wait_corners 90 16 16 0 $((HEIGHT - 16)) && echo "drawn_after_switch=1"
  import -window root "$SHOT" && echo "back_shot=$SHOT"
  rm -f "$GRAB"
  xdotool windowfocus "$wid"
  kill "$sink_pid" 2>/dev/null
fi
if [ "$MODE" = "editor" ]; then
  # Ctrl+Shift+J shows the editor, a second press hides it. Pixels: the main
  # menu bar, the left and the right column, each before, shown and hidden.
  # The keys stay down until the menu bar's pixel shows the switch (a loaded
  # machine's slow frame must still see them held). The game goes on behind
  # the editor, so the hidden picture may show a later scene.
  px() { convert "$1" -format "%[fx:int(255*p{$2}.r)],%[fx:int(255*p{$2}.g)],%[fx:int(255*p{$2}.b)]" info:; }
  # The dark style's window background: every channel at most 40.
  dark() { local r g b; IFS=, read -r r g b <<<"$1"; [ "${b:-99}" -le 40 ] && [ "$r" -le 40 ] && [ "$g" -le 40 ]; }
  probe() { echo "$1_menu=$(px "$2" 300,10)"; echo "$1_left=$(px "$2" 100,700)"; echo "$1_right=$(px "$2" 1820,700)"; }
  import -window root "$SHOT" && probe before "$SHOT"
  # The dark style's opaque menu bar.
  MENU_BAR="36,36,36"
  bar=""
  for state in shown hidden; do
    xdotool keydown ctrl keydown shift keydown j
    for _ in $(seq 1 60); do
      sleep 0.5
      import -window root "$SHOT.$state.png" || break
      now=$(px "$SHOT.$state.png" 300,10)
      # Shown: the menu bar's own colour (the splash behind may change the
      # pixel too while it fades in). Hidden: anything but that colour.
      if [ "$state" = shown ]; then [ "$now" = "$MENU_BAR" ] && bar="$now" && break; else [ "$now" != "$bar" ] && break; fi
    done
    xdotool keyup j keyup shift keyup ctrl
    # The side columns switch in the same frame as the menu bar, or a frame
    # later: wait (up to 15 s) until both have, then take the picture probed.
    for _ in $(seq 1 75); do
      import -window root "$SHOT.$state.png" || break
      left=$(px "$SHOT.$state.png" 100,700); right=$(px "$SHOT.$state.png" 1820,700)
      if [ "$state" = shown ]; then
        dark "$left" && dark "$right" && break
      else
        [ "$left" != "$shown_left" ] && [ "$right" != "$shown_right" ] && break
      fi
      sleep 0.2
    done
    probe "$state" "$SHOT.$state.png"
    [ "$state" = shown ] && shown_left=$left && shown_right=$right
  done
fi
if [ "$MODE" = "editorf11" ]; then
  # Ctrl+Shift+J shows the editor over the full screen, then F11 takes the
  # game to its smaller window with the editor still shown; the game exits
  # once the editor has drawn in the window a while (its layout file, written
  # at exit, tells where the windows ended up).
  px() { convert "$1" -format "%[fx:int(255*p{$2}.r)],%[fx:int(255*p{$2}.g)],%[fx:int(255*p{$2}.b)]" info:; }
  # Waits up to 30 s for the editor's opaque menu bar at the screen pixel $1.
  wait_menu_bar() {
    for _ in $(seq 1 60); do
      import -window root "$SHOT" 2>/dev/null && [ "$(px "$SHOT" "$1")" = "36,36,36" ] && return 0
      sleep 0.5
    done
    return 1
  }
  xdotool keydown ctrl keydown shift keydown j
  wait_menu_bar 300,10 && echo "editor_shown=1"
  xdotool keyup j keyup shift keyup ctrl
  f11_to_window
  wait_menu_bar "$((X + 300)),$((Y + 10))" && echo "editor_windowed=1"
  sleep 1
  import -window root "$SHOT.windowed.png" && echo "windowed_shot=$SHOT.windowed.png"
fi
if [ "$MODE" = "quick" ]; then
  # A quick Alt+F4: both keys go down and up at once, as a player's tap can
  # within one slow frame.
  xdotool key alt+F4
  for _ in $(seq 1 400); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
else
  # Hold Alt+F4 until the game has quit.
  xdotool keydown alt keydown F4
  for _ in $(seq 1 400); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  xdotool keyup F4 keyup alt
fi
if kill -0 "$pid" 2>/dev/null; then echo "exited=no"; kill -9 "$pid"; exit 0; fi
wait "$pid"; echo "exit=$?"
echo "sanitizer_reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")"
# Content the game could not load: a texture the registry skipped, a sound error.
echo "not_loaded=$(grep -c 'not loaded' "$LOG")"
echo "audio_errors=$(grep -c 'Audio error!' "$LOG")"
# The sound device left open at exit.
echo "alc_cleanup=$(grep -c 'alc_cleanup' "$LOG")"
rm -f "$LOG"
