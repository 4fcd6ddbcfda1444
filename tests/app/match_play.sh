#!/usr/bin/env bash
# Plays one whole match of the real game with real keys, on the X display this
# script was started on: splash, main menu, level select, a fight, rounds ended
# through the pause menu's forfeit, the end screen, back to the main menu and
# out through the quit dialog. Prints "key=value" lines for the caller; the
# game's log and a screenshot of each stage go to the folder given as $2.
#
# The waits count the game's own time, not the wall clock's: a busy machine
# draws a frame in a second where a quiet one draws sixty, and the game's clock
# then runs slow (it advances by a frame's length, at most 0.1 s a frame).
# tests/app/frame_count.py counts the frames the game puts on its window; "the
# game had N seconds" means it drew 10 x N frames and N seconds went by, which
# holds at any frame rate. A game that draws nothing (loading a scene, which a
# busy machine can stretch to a minute) uses up none of a wait; one that draws
# nothing for STALL_SECONDS has stopped, and the run fails.
#
# Each key is pressed once the screen shows the state it acts on, and the
# script then waits for the state it leads to, looking at each new frame. The
# game reads a press in the next frame it draws, and a switch the press asks
# for is done by the end of that frame (a menu's fade first: half a second of
# the game's time, during which its state no longer shows): a press whose
# effect has not come while the game had RESEND_AFTER seconds and every look
# since showed the state it acts on was lost (the game never saw it, or saw it
# before that screen took keys), and is sent again, at most twice
# ("resent_<n>=<step>" tells so). A press that was seen cannot be sent again:
# while its scene loads the game draws nothing, and the screen then shows the
# next state. TB_E2E_LOSE_KEY=<step>[|<step>...] (steps as their failure lines
# name them) leaves out the first press of each step named, as a lost key
# would be.
#
# Every wait has a budget of the game's time and the whole run a deadline
# (TB_E2E_SECONDS of the wall clock): a step that does not reach its state
# ends the run with "failed=<step>" and the tail of the game's log on standard
# error.
set -u
BIN="$1"
OUT="$2"
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/.*.miff "$OUT/.frames"
LOG="$OUT/game.log"
# Small copies of the screen for the comparisons: cheap to compare on a busy
# machine. ImageMagick keeps to one thread for the same reason. $PROBE is the
# last look's.
PROBE="$OUT/.probe.miff"
REF="$OUT/.ref.miff"
# The number of frames the game has drawn, kept by frame_count.py.
FRAMES="$OUT/.frames"
RESEND_AFTER=2
STEP_SECONDS=30
STALL_SECONDS=240
export MAGICK_THREAD_LIMIT=1
RUN_LIMIT=${TB_E2E_SECONDS:-1380}
RUN_END=$((SECONDS + RUN_LIMIT))
# A sanitizer build: keep Mesa's software driver loaded for the whole run, as
# the window test does, so the leak check at exit can attribute its blocks.
DRIVER=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if ldd "$BIN" | grep -q libasan && [ -e "$DRIVER" ]; then
  export LD_PRELOAD="$DRIVER"
  export ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"
fi
# Line-buffered, so the log shows each line as the game prints it.
stdbuf -oL -eL "$BIN" >"$LOG" 2>&1 &
pid=$!
unset LD_PRELOAD
counter=""

fail() {
  echo "failed=$1"
  echo "frames=$(frames)"
  echo "longest_stall=$longest_stall"
  grab "$OUT/failed.png" && echo "failed_shot=$OUT/failed.png"
  {
    echo "---- $1 after ${SECONDS} s and $(frames) frames, the input focus on window" \
      "$(xdotool getwindowfocus 2>/dev/null || echo none) (the game's is ${wid:-none}); the last lines of $LOG:"
    tail -n 40 "$LOG"
  } >&2
  kill -9 "$pid" 2>/dev/null
  [ -n "$counter" ] && kill "$counter" 2>/dev/null
  rm -f "$OUT"/.*.miff "$FRAMES"
  exit 0
}

alive() { kill -0 "$pid" 2>/dev/null; }

# The end of a wait of $1 seconds of the wall clock, never past the end of the
# run: for the window's opening and the game's exit, when it draws nothing.
deadline() {
  local end=$((SECONDS + $1))
  [ "$end" -gt "$RUN_END" ] && end=$RUN_END
  echo "$end"
}

# ---- the game's clock --------------------------------------------------------

frames() {
  local n=""
  read -r n <"$FRAMES" 2>/dev/null
  echo $((10#${n:-0}))
}
# A pause of $1 seconds without a process of its own (a busy machine makes
# each process slow to start): a read that waits on a pipe nobody writes.
rm -f "$OUT/.pause"
mkfifo "$OUT/.pause"
exec {pause_fd}<>"$OUT/.pause"
rm -f "$OUT/.pause"
pause() { read -r -t "$1" -u "$pause_fd" _ || :; }
# Sets $now to the moment "frames milliseconds" (without a subshell: a busy
# machine makes each process slow to start).
now=""
take_now() {
  local n="" t=${EPOCHREALTIME/[.,]/}
  read -r n <"$FRAMES" 2>/dev/null
  now="$((10#${n:-0})) $((10#$t / 1000))"
}
# Whether the game had $3 tenths of a second of its own time between the
# moments $1 and $2: at least one frame and 0.1 s of the wall clock a tenth.
had_time() {
  local f1=${1% *} m1=${1#* } f2=${2% *} m2=${2#* }
  [ $((f2 - f1)) -ge "$3" ] && [ $((m2 - m1)) -ge $((100 * $3)) ]
}
# Waits until the game has had $1 tenths of a second since now, for the wait
# named $2.
let_run() {
  local from
  take_now
  from=$now
  while take_now; ! had_time "$from" "$now" "$1"; do
    keep_watch "$2"
    pause 0.1
  done
}

# The game stops its clock, draws nothing and reads no key while its window
# lacks the input focus, and a server without a window manager can take the
# focus from it (the window going full screen late on a busy machine): the
# focus is given back before each press and whenever the game stops drawing,
# and "refocused_<n>=<seconds>" says so.
refocused=0
focus_window() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && return 0
  refocused=$((refocused + 1))
  echo "refocused_$refocused=$SECONDS"
  timeout 20 xdotool windowfocus --sync "$wid" 2>/dev/null
}

# Between looks, for the wait named $1: fails the run when the game has
# ended, has drawn nothing for STALL_SECONDS, or the run's time is up; gives
# the window its focus back when it draws nothing. Keeps the longest time
# without a frame.
watched_frames=-1
watched_since=$SECONDS
longest_stall=0
keep_watch() {
  alive || [ -n "$game_may_end" ] || fail "$1 (the game ended)"
  kill -0 "$counter" 2>/dev/null || fail "$1 (the frame counter ended: $(cat "$OUT/frame_count.log"))"
  [ "$SECONDS" -lt "$RUN_END" ] || fail "$1 (the run's $RUN_LIMIT s are up)"
  local n stall
  take_now
  n=${now% *}
  if [ "$n" != "$watched_frames" ]; then
    watched_frames=$n
    watched_since=$SECONDS
  fi
  stall=$((SECONDS - watched_since))
  [ "$stall" -gt "$longest_stall" ] && longest_stall=$stall
  [ "$stall" -lt "$STALL_SECONDS" ] || fail "$1 (the game drew nothing for $STALL_SECONDS s)"
  [ "$stall" -lt 2 ] || [ -n "$game_may_end" ] || focus_window
}

# ---- looks at the screen ----------------------------------------------------

grab() { import -window root "$1" 2>/dev/null; }

# The regions a look measures, "name WxH+X+Y measure": "mean" gives the mean
# colour "r,g,b" (0 to 255), "white" or "yellow" the share (0 to 100) of the
# region's pixels of that colour. A share, unlike a mean colour, stays high
# when a particle crosses part of the region.
REGIONS=(
  # The corner: the border of the pause menu's and the dialogs' backdrop,
  # the splash's black, the main menu's and the level select's night.
  "corner 16x16+4+4 mean"
  # The main menu's "PLAY" button.
  "play 220x70+530+272 mean"
  # The left edge of the level select's frame around "ZeroHourTower".
  "level_frame 4x30+432+365 yellow"
  # The left edges of the pause menu's frame around each button, 0 to 5
  # (Resume, Options, Main menu; Controls, Forfeit, Quit).
  "pause_0 4x30+90+283 yellow" "pause_1 4x30+90+393 yellow" "pause_2 4x30+90+503 yellow"
  "pause_3 4x30+660+283 yellow" "pause_4 4x30+660+393 yellow" "pause_5 4x30+660+503 yellow"
  # Where a dialog's question begins: the menu dialog's, the forfeit
  # dialog's ("quit" when neither holds letters).
  "question_menu 50x40+275+232 mean" "question_forfeit 60x40+345+232 mean"
  # The left edges of a dialog's white frame around "YES" and "NO".
  "dialog_yes 4x30+482+455 white" "dialog_no 4x30+482+525 white"
  # The tops of the end screen's first three cards.
  "card_red 4x4+28+148 mean" "card_green 4x4+668+148 mean" "card_yellow 4x4+988+148 mean"
)
declare -A MEASURE_AT=()
LOOK_ARGS=()
MEASURES=0
for entry in "${REGIONS[@]}"; do
  read -r name geometry measure <<<"$entry"
  MEASURE_AT[$name]=$MEASURES
  MEASURES=$((MEASURES + 1))
  case "$measure" in
    mean) LOOK_ARGS+=(\( mpr:s -crop "$geometry" +repage -scale 1x1! \)) ;;
    white) LOOK_ARGS+=(\( mpr:s -crop "$geometry" +repage -fx 'r>0.9&&g>0.9&&b>0.9' -scale 1x1! \)) ;;
    yellow) LOOK_ARGS+=(\( mpr:s -crop "$geometry" +repage -fx 'r>0.78&&g>0.66&&b<0.59' -scale 1x1! \)) ;;
  esac
done
# After the regions, the round's centre text: the white pixels of a band
# across the middle of the screen (x 340 to 940, y 285 to 385) in 30 columns
# of 20 pixels.
LOOK_ARGS+=(\( mpr:s -crop 600x100+340+285 +repage -colorspace Gray -threshold 97% -scale 30x1! -colorspace sRGB \))

# Looks at the screen once the game has drawn a frame the last look did not
# see, in one process (each costs most of a second on a busy machine): the
# small copy of the screen goes to $PROBE, the measures to $seen (one
# "r,g,b" each, in the order of LOOK_ARGS), and $look_at is the moment just
# before (what the look shows is at least that new). A game that has ended
# fails the wait named $1, unless $game_may_end is set (after the press that
# quits it): the look then takes the screen at once.
looked_frames=-1
look_at=""
game_may_end=""
seen=()
look() {
  while alive && take_now && [ "${now% *}" -le "$looked_frames" ]; do
    keep_watch "$1"
    pause 0.1
  done
  alive || [ -n "$game_may_end" ] || fail "$1 (the game ended)"
  take_now
  look_at=$now
  looked_frames=${now% *}
  mapfile -t seen < <(convert x:root -write mpr:s +delete \( mpr:s -resize 320x180 -write "$PROBE" +delete \) \
    "${LOOK_ARGS[@]}" +append -depth 8 txt:- 2>/dev/null | tail -n +2 |
    sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/')
}

# What the last look measured in the region named $1: "r,g,b", or a share.
measured() {
  local value=${seen[${MEASURE_AT[$1]}]:-0,0,0}
  case "${2:-}" in
    share) echo $((${value%%,*} * 100 / 255)) ;;
    *) echo "$value" ;;
  esac
}

# The share of pixels (0 to 1) that differ between two pictures of one size
# beyond a small tolerance, so that dithering and particles do not count as a
# new scene.
difference() {
  compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 |
    awk -v px="$(identify -format '%[fx:w*h]' "$1")" '{ printf "%.4f", $1 / px }'
}

# The share of pixels that differ between two full-size pictures in the band
# across the middle of the screen where a dialog asks its question.
question_difference() {
  local a="$OUT/.question_a.miff" b="$OUT/.question_b.miff"
  convert "$1" -crop 800x80+240+320 +repage "$a" && convert "$2" -crop 800x80+240+320 +repage "$b" &&
    difference "$a" "$b"
}

# The round's centre text in the last look, from its white pixels (2000 = a
# full column): "FIGHT!" covers columns 8 to 20 (a digit only the middle ones,
# the rules line all of them) and is "fight"; other centre text is "text";
# "quiet" when the middle holds no text.
centre_text() {
  local i w left=0 middle=0 right=0 outer=0
  for ((i = 0; i < 30; i++)); do
    w=${seen[$((MEASURES + i))]:-0}
    w=$((${w%%,*} * 2000 / 255))
    ((i >= 8 && i <= 9)) && left=$((left + w))
    ((i >= 12 && i <= 17)) && middle=$((middle + w))
    ((i >= 19 && i <= 20)) && right=$((right + w))
    ((i <= 4 || i >= 24)) && outer=$((outer + w))
  done
  if ((middle > 1500 && left > 400 && right > 300 && outer < 600)); then echo fight
  elif ((middle > 700)); then echo text
  else echo quiet
  fi
}

# A key press as a player makes it; the caller then waits for its effect. The
# game keeps a press that came and went between two of its frames.
tap() { focus_window; xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }

# ---- what the screen shows -------------------------------------------------
# The checks below read the last look and name the states the keys act on by
# the colours of a few of its regions.

# Whether the colour "r,g,b" $1 is within $3 (default 40) of $2 in each channel.
near() {
  local a b i d
  IFS=, read -r -a a <<<"$1"
  IFS=, read -r -a b <<<"$2"
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ "${d#-}" -le "${3:-40}" ] || return 1
  done
}
# The frame of a chosen button covers most of its strip; any other strip is
# nearly free of its colour (a particle at most).
framed() { [ "$(measured "$1" share)" -ge 60 ]; }
unframed() { [ "$(measured "$1" share)" -lt 25 ]; }
# Text in a band: its white letters lift the band's mean well above the
# dark backdrop's.
lettered() {
  local c
  IFS=, read -r -a c <<<"$(measured "$1")"
  [ $(((c[0] + c[1] + c[2]) / 3)) -gt 55 ]
}

overlay_shown() { near "$(measured corner)" 67,69,107 12; }
no_overlay() { ! overlay_shown; }
splash_shown() { near "$(measured corner)" 11,11,20 12; }
# The main menu with its items in place ("PLAY" in its yellow).
menu_shown() { near "$(measured corner)" 39,29,63 15 && near "$(measured play)" 123,100,50 30; }
# The level select with "ZeroHourTower" chosen (its yellow frame).
levelselect_shown() { near "$(measured corner)" 27,28,46 15 && framed level_frame; }
# The pause menu with its frame at button $1 alone.
pause_at() {
  overlay_shown || return 1
  local i
  for i in 0 1 2 3 4 5; do
    if [ "$i" -eq "$1" ]; then framed "pause_$i" || return 1; else unframed "pause_$i" || return 1; fi
  done
}
# A dialog ("forfeit", "quit" or "menu", told by where its question's
# letters begin) with its white frame at "yes" or "no" alone ($2).
dialog() {
  overlay_shown || return 1
  local kind
  if lettered question_menu; then kind=menu; elif lettered question_forfeit; then kind=forfeit; else kind=quit; fi
  [ "$kind" = "$1" ] || return 1
  case "$2" in
    yes) framed dialog_yes && unframed dialog_no ;;
    no) framed dialog_no && unframed dialog_yes ;;
  esac
}
# The end screen's first three cards in their slot colours.
end_cards_shown() {
  near "$(measured card_red)" 232,130,135 && near "$(measured card_green)" 139,236,147 &&
    near "$(measured card_yellow)" 232,224,123
}

# Whether the log holds at least $2 (default 1) lines matching $1.
logged() { [ "$(grep -c -E "$1" "$LOG" 2>/dev/null)" -ge "${2:-1}" ]; }

# Whether the last look, small, differs from the small picture $1 in more than
# a share $2 of its pixels, or in less than that share.
differs_from() { awk -v d="$(difference "$1" "$PROBE")" -v s="$2" 'BEGIN { exit !(d > s) }'; }
same_as() { awk -v d="$(difference "$1" "$PROBE")" -v s="$2" 'BEGIN { exit !(d < s) }'; }

# Something drawn on the black screen.
BLACK="$OUT/.black.miff"
splash_drawn() { differs_from "$BLACK" 0.05; }
# The end screen against its picture as it last stood ($REF): the stats
# shown, the ready view shown, or the picture still standing.
stats_shown() { differs_from "$REF" 0.2; }
ready_view() { differs_from "$REF" 0.03; }
standing() { same_as "$REF" 0.01; }

# Waits until the check $1 (a command with its arguments, in one word list)
# holds, for at most $2 seconds of the game's time; fails with $3 otherwise.
wait_for() {
  local check="$1" from
  take_now
  from=$now
  while :; do
    look "$3"
    $check && return 0
    had_time "$from" "$look_at" $((10 * $2)) && fail "$3"
  done
}

# Waits until the log holds at least $3 lines matching $1, for at most $2
# seconds of the game's time; fails with $4 otherwise.
wait_log() {
  local from
  take_now
  from=$now
  until logged "$1" "$3"; do
    take_now
    had_time "$from" "$now" $((10 * $2)) && fail "$4"
    keep_watch "$4"
    pause 0.2
  done
}

# ---- keys that lead from one state to the next -----------------------------

lost_once=""
resent=0
steps=0
# A press of key $1 for the step $2; each step TB_E2E_LOSE_KEY names loses
# its first press.
send() {
  local lose="|${TB_E2E_LOSE_KEY:-}|"
  if [[ "$lose" == *"|$2|"* && "$lost_once" != *"|$2|"* ]]; then
    lost_once="$lost_once|$2|"
    echo "lost=$2"
    return
  fi
  tap "$1"
}

# Presses key $1 where the check $3 holds (the state the key acts on) and
# waits until the check $2 holds (the state it leads to); fails with $4 when
# the game had STEP_SECONDS since the last press without reaching it. A press
# whose effect has not come while the game had RESEND_AFTER seconds, and the
# screen showed $3 at every look since, was lost and is sent again, up to $5
# presses in all (default 3). A look that does not show $3 (the next state
# beginning, a fade, a particle over a frame) starts that span again.
step() {
  local key="$1" want="$2" was="$3" what="$4" most="${5:-3}" sends=1 pressed since ms
  send "$key" "$what"
  take_now
  pressed=$now
  since=$pressed
  while :; do
    look "$what"
    if $want; then
      steps=$((steps + 1))
      ms=$((${look_at#* } - ${pressed#* }))
      echo "step_$steps=$what: seen $((${look_at% *} - ${pressed% *})) frames and $((ms / 1000)).$((ms % 1000 / 100)) s after the last press (${sends} in all)"
      return 0
    fi
    if ! $was; then
      since=""
    elif [ -z "$since" ]; then
      since=$look_at
    elif [ "$sends" -lt "$most" ] && had_time "$since" "$look_at" $((10 * RESEND_AFTER)); then
      resent=$((resent + 1))
      echo "resent_$resent=$what"
      tap "$key"
      sends=$((sends + 1))
      take_now
      pressed=$now
      since=$pressed
      continue
    fi
    had_time "$pressed" "$look_at" $((10 * STEP_SECONDS)) && fail "$what"
  done
}

stage=0
shots=()
# The picture of a stage, kept in the output folder; what it shows is
# measured once the game has ended (measure_shots).
shot() {
  stage=$((stage + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$OUT" "$stage" "$1")
  grab "$file" || fail "screenshot $1"
  shots+=("$file")
  echo "shot_$stage=$file"
  echo "at_$stage=$SECONDS"
}

# For each stage's picture, on its small copy: how far it is from one flat
# colour (the standard deviation of its grey levels) and how much of it
# changed since the last stage's.
measure_shots() {
  local n small previous=""
  for n in "${!shots[@]}"; do
    small="$OUT/.stage_$n.miff"
    convert "${shots[$n]}" -resize 320x180 "$small"
    echo "spread_$((n + 1))=$(convert "$small" -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null)"
    [ -n "$previous" ] && echo "changed_$((n + 1))=$(difference "$previous" "$small")"
    previous="$small"
  done
}

# Waits, for at most $1 seconds of the game's time, until two small pictures
# of the screen half a second of the game's time apart differ in less than 1 %
# of their pixels; the last of them becomes the reference for the next wait.
# $2 names the wait.
settle() {
  local still="$OUT/.still.miff" from
  take_now
  from=$now
  look "$2"
  cp "$PROBE" "$still"
  while :; do
    let_run 5 "$2"
    look "$2"
    awk -v d="$(difference "$still" "$PROBE")" 'BEGIN { exit !(d < 0.01) }' && break
    had_time "$from" "$look_at" $((10 * $1)) && break
    cp "$PROBE" "$still"
  done
  cp "$PROBE" "$REF"
}

# The window, mapped and focused (a game without focus stops its clock). A
# sanitizer build on a busy machine can take long to open it.
wid=$(timeout 180 xdotool search --sync --pid "$pid" --name '^Tarrow Brimble$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"
end=$(deadline 120)
until xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable; do
  [ "$SECONDS" -lt "$end" ] || fail "window not shown"
  sleep 0.2
done
timeout 20 xdotool windowfocus --sync "$wid" 2>/dev/null || fail "window not focused"
xdotool mousemove --window "$wid" 640 360
# The frame counter, once it counts.
python3 "$HERE/frame_count.py" "$wid" "$FRAMES" 2>"$OUT/frame_count.log" &
counter=$!
end=$(deadline 60)
until [ -s "$FRAMES" ]; do
  if ! kill -0 "$counter" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
    fail "no frame counter: $(cat "$OUT/frame_count.log" 2>/dev/null)"
  fi
  sleep 0.1
done

# 1. The splash draws its first logo; any press gives the main menu. Its
#    picture, which the return from the end screen is compared with, is taken
#    once the menu's items have slid in and the splash's stars have faded.
wait_for splash_shown 30 "splash not shown"
convert -size 320x180 xc:black "$BLACK"
wait_for splash_drawn 30 "splash not drawn"
let_run 20 "splash not drawn"
shot splash
look "splash not drawn"
splash_shown || fail "the splash ended before a key was pressed"
# The splash gives the menu by itself at its end, so its press is never sent
# again: a lost one only delays the menu, and one sent again while the game
# loaded the menu would choose PLAY there.
step space menu_shown splash_shown "main menu did not appear" 1
settle 30 "main menu did not settle"
shot menu

# 2. "Play" is highlighted: Space and the fade give the level select, Space on
#    "ZeroHourTower" and the fade give the level with two keyboard players.
step space levelselect_shown menu_shown "level select did not appear"
let_run 10 "level select did not appear"
shot levelselect
step space "logged ^numActivePlayers:.2$" levelselect_shown "level did not start with two players"
wait_log '^New Round Start' 30 1 "no round start"

# 3. One fight once "FIGHT!" shows (5 s into the round). Walk, jump, charge
#    and punch with held keys and buttons. Both keyboard players follow the
#    same keys. A look can miss the word; the intro is over as well once the
#    text seen before has stayed away for three looks (the digits leave the
#    middle for a moment between them).
fight_seen=0
intro_text=0
quiet=0
take_now
from=$now
while :; do
  look "game ended during the round intro"
  case "$(centre_text)" in
    fight) fight_seen=1; break ;;
    text) intro_text=1; quiet=0 ;;
    quiet) quiet=$((quiet + intro_text)) ;;
  esac
  [ "$quiet" -ge 3 ] && break
  had_time "$from" "$look_at" 300 && break
done
echo "fight_seen=$fight_seen"
shot fight
# Each key and button is held for a span of the game's time, so that a busy
# machine's few frames still see the walk, the jump and the charge.
FIGHT="game ended during the fight"
let_run 10 "$FIGHT"
focus_window
xdotool mousemove --window "$wid" 1000 300
xdotool keydown d; let_run 10 "$FIGHT"; xdotool keyup d
xdotool keydown w; let_run 4 "$FIGHT"; xdotool keyup w
xdotool mousedown 3; let_run 15 "$FIGHT"; xdotool mouseup 3
xdotool mousemove --window "$wid" 300 300
xdotool click 1; let_run 5 "$FIGHT"
xdotool keydown a keydown w; let_run 6 "$FIGHT"; xdotool keyup w; let_run 4 "$FIGHT"; xdotool keyup a
xdotool click 1; let_run 5 "$FIGHT"
shot fighting

# 4. Rounds end through the pause menu: Escape, Right, Down, Space opens the
#    forfeit dialog ("NO" highlighted), Down, Space confirms. The forfeit
#    eliminates Player1, so Player 2 wins each round until the match is over.
#    The first round's resume is photographed too.
for round in 1 2 3 4 5; do
  if [ "$round" -gt 1 ]; then
    wait_log '^New Round Start' 30 "$round" "round $round did not start"
  fi
  step Escape "pause_at 0" no_overlay "pause menu did not open in round $round"
  if [ "$round" -eq 1 ]; then
    let_run 10 "pause menu did not open in round $round"
    shot pause
  fi
  step Right "pause_at 3" "pause_at 0" "pause menu did not reach Controls in round $round"
  step Down "pause_at 4" "pause_at 3" "pause menu did not reach Forfeit in round $round"
  step space "dialog forfeit no" "pause_at 4" "forfeit dialog did not open in round $round"
  if [ "$round" -eq 1 ]; then
    let_run 10 "forfeit dialog did not open in round $round"
    shot forfeit
    forfeit_shot="${shots[-1]}"
  fi
  step Down "dialog forfeit yes" "dialog forfeit no" "forfeit dialog did not reach YES in round $round"
  # The game comes back at once, without the dialog: where its question stood
  # the picture is the game's (the eliminated player's slow motion and all).
  step space no_overlay "dialog forfeit yes" "the forfeit did not resume the game in round $round"
  if [ "$round" -eq 1 ]; then
    shot resumed
    resumed_shot="${shots[-1]}"
  fi
  wait_log '^Round [0-9]+ over!' 30 "$round" "round $round did not end"
  grep -q -E '^Round 0 over!' "$LOG" && break
done
grep -q -E '^Round 0 over! Player [12] wins!' "$LOG" || fail "match did not end"

# 5. The end screen: Return shows every card's stats, a second Return the
#    ready view; once everybody is ready for a second the main menu returns.
#    Its first three cards stand in their slot colours.
wait_for end_cards_shown 30 "end screen did not appear"
settle 30 "end screen did not settle"
shot endscreen
step Return stats_shown standing "end screen did not show the stats"
let_run 20 "end screen did not show the stats"
shot endstats
# A press that lands while the stats are still sliding in is ignored, as it
# would be for a player: Return is sent again only while the stats stand
# unchanged. Once the cards have moved on, the ready view and its one-second
# countdown are waited for.
settle 30 "end screen stats did not settle"
step Return ready_view standing "end screen did not answer Return"
wait_for menu_shown 30 "end screen did not return to the main menu"
settle 30 "main menu did not settle after the end screen"
shot backtomenu

# 6. Escape opens the quit dialog ("NO" highlighted); Down, Space end the program.
step Escape "dialog quit no" menu_shown "quit dialog did not open"
let_run 10 "quit dialog did not open"
shot quit
step Down "dialog quit yes" "dialog quit no" "quit dialog did not reach YES"
game_may_end=1
step space no_overlay "dialog quit yes" "the quit dialog did not end the game"
# The game draws nothing more; its leak check at exit takes the wall clock's time.
end=$(deadline 180)
while alive; do
  [ "$SECONDS" -lt "$end" ] || fail "still running after quit"
  sleep 0.2
done
wait "$pid"
echo "exit=$?"
echo "frames=$(frames)"
kill "$counter" 2>/dev/null
measure_shots
# Where the forfeit dialog asked its question, the resumed game shows its own
# picture.
echo "question_changed=$(question_difference "$forfeit_shot" "$resumed_shot")"
rm -f "$OUT"/.*.miff "$FRAMES"
echo "sanitizer_reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")"
echo "round_starts=$(grep -c '^New Round Start' "$LOG")"
echo "match_end=$(grep -c -E '^Round 0 over! Player [12] wins!' "$LOG")"
echo "bad_lines=$(grep -c -E 'NO PREFAB|not loaded|ERROR::|Audio error!' "$LOG")"
echo "stages=$stage"
echo "longest_stall=$longest_stall"
echo "seconds=$SECONDS"
