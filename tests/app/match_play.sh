#!/usr/bin/env bash
# Plays one whole match of the real game with real keys, on the X display this
# script was started on: splash, main menu, level select, a fight, rounds ended
# through the pause menu's forfeit, the end screen, back to the main menu and
# out through the quit dialog. Prints "key=value" lines for the caller; the
# game's log and a screenshot of each stage go to the folder given as $2.
#
# Each key is pressed once the screen (or the log) shows the state it acts on,
# and the script then waits for the state it leads to. A key whose effect has
# not come after RESEND_AFTER seconds while the screen still shows the state
# it acts on was lost (the game never saw it, or saw it before that screen
# took keys): it is sent again, at most twice, and "resent_<n>=<step>" tells
# so. The wait before sending again is longer than the slowest scene switch
# of a busy machine: a press sent again while the game still loads the scene
# the first one asked for would act on that scene. TB_E2E_LOSE_KEY=<step> (a step as its failure line names it) leaves out
# the first press of that step, as a lost key would be.
#
# Every wait has a deadline, and the whole run one more (TB_E2E_SECONDS): a
# step that does not reach its state ends the run with "failed=<step>" and
# the tail of the game's log on standard error.
set -u
BIN="$1"
OUT="$2"
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/.*.miff
LOG="$OUT/game.log"
# Small copies of the screen for the waits: cheap to take and to compare on
# a busy machine. ImageMagick keeps to one thread for the same reason.
PROBE="$OUT/.probe.miff"
REF="$OUT/.ref.miff"
# The whole screen as the last look at it saw it, for the state checks.
SCREEN="$OUT/.screen.miff"
RESEND_AFTER=12
export MAGICK_THREAD_LIMIT=1
RUN_END=$((SECONDS + ${TB_E2E_SECONDS:-540}))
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

fail() {
  echo "failed=$1"
  grab "$OUT/failed.png" && echo "failed_shot=$OUT/failed.png"
  {
    echo "---- $1 after ${SECONDS} s, the input focus on window $(xdotool getwindowfocus 2>/dev/null || echo none)" \
      "(the game's is ${wid:-none}); the last lines of $LOG:"
    tail -n 40 "$LOG"
  } >&2
  kill -9 "$pid" 2>/dev/null
  rm -f "$OUT"/.*.miff
  exit 0
}

alive() { kill -0 "$pid" 2>/dev/null; }

# The end of a wait of $1 seconds, never past the end of the run.
deadline() {
  local end=$((SECONDS + $1))
  [ "$end" -gt "$RUN_END" ] && end=$RUN_END
  echo "$end"
}

# Waits until the log holds at least $3 (default 1) lines matching $1, for at
# most $2 seconds.
wait_log() {
  local pattern="$1" end count="${3:-1}"
  end=$(deadline "$2")
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(grep -c -E "$pattern" "$LOG" 2>/dev/null)" -ge "$count" ] && return 0
    alive || return 1
    sleep 0.2
  done
  return 1
}

grab() { import -window root "$1" 2>/dev/null; }
# The screen at a quarter of its size (320 x 180).
probe() { import -window root -resize 320x180 "${1:-$PROBE}" 2>/dev/null; }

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

# Whether every "x,y:r,g,b" point of the small screen is within 40 of that
# colour in each channel.
colours_near() {
  probe || return 1
  local point xy rgb got
  for point in "$@"; do
    xy=${point%%:*}; rgb=${point#*:}
    got=$(convert "$PROBE" -format "%[fx:int(255*p{$xy}.r)],%[fx:int(255*p{$xy}.g)],%[fx:int(255*p{$xy}.b)]" info:)
    near "$got" "$rgb" || return 1
  done
}

# The round's centre text from the white pixels of a band across the middle
# of the screen (x 340 to 940, y 285 to 385), counted in 30 columns of 20
# pixels (2000 = a full column): "FIGHT!" covers columns 8 to 20 (a digit only
# the middle ones, the rules line all of them) and is "fight"; other centre
# text is "text"; "quiet" when the middle holds no text.
centre_text() {
  import -window root -crop 600x100+340+285 +repage miff:- 2>/dev/null |
    convert miff:- -colorspace Gray -threshold 97% -scale 30x1! -depth 8 txt:- | tail -n +2 | tr -d '()' | tr ',' ' ' |
    awk '{ w[NR - 1] = $3 * 2000 / 255 }
      END {
        for (i = 0; i < 30; i++) {
          if (i >= 8 && i <= 9) left += w[i]
          if (i >= 12 && i <= 17) middle += w[i]
          if (i >= 19 && i <= 20) right += w[i]
          if (i <= 4 || i >= 24) outer += w[i]
        }
        if (middle > 1500 && left > 400 && right > 300 && outer < 600) print "fight"
        else if (middle > 700) print "text"
        else print "quiet"
      }'
}

# The game stops its clock and reads no key while its window lacks the input
# focus, and a server without a window manager can take the focus from it
# (the window going full screen late on a busy machine): each press first
# gives the focus back to the window, and "refocused_<n>=<seconds>" says so.
refocused=0
focus_window() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && return 0
  refocused=$((refocused + 1))
  echo "refocused_$refocused=$SECONDS"
  timeout 20 xdotool windowfocus --sync "$wid" 2>/dev/null
}
hold() { focus_window; xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
# A key press as a player makes it, held across frames; the caller then
# waits for its effect.
tap() { hold "$1" 0.2; }

# ---- what the screen shows -------------------------------------------------
# The checks below read the last look at the screen ($SCREEN, taken by look)
# and name the states the keys act on by the colours of a few of its regions.

look() { import -window root "$SCREEN" 2>/dev/null; }

# The mean colour "r,g,b" (0 to 255) of each region "WxH+X+Y" of the last
# look, one line each.
regions() {
  local args=() r
  for r in "$@"; do args+=(\( mpr:s -crop "$r" +repage -scale 1x1! \)); done
  convert "$SCREEN" -write mpr:s +delete "${args[@]}" +append -depth 8 txt:- 2>/dev/null |
    tail -n +2 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Whether the colour $1 is within $3 (default 40) of $2 in each channel.
near() {
  awk -v a="$1" -v b="$2" -v t="${3:-40}" 'BEGIN { split(a, x, ","); split(b, y, ",");
    for (i = 1; i <= 3; i++) if (x[i] - y[i] > t || y[i] - x[i] > t) exit 1 }'
}
yellow() { awk -v c="$1" 'BEGIN { split(c, x, ","); exit !(x[1] > 200 && x[2] > 170 && x[3] < 150) }'; }
white() { awk -v c="$1" 'BEGIN { split(c, x, ","); exit !(x[1] > 230 && x[2] > 230 && x[3] > 230) }'; }
# Text in a band: its white letters lift the band's mean well above the
# dark backdrop's.
lettered() { awk -v c="$1" 'BEGIN { split(c, x, ","); exit !((x[1] + x[2] + x[3]) / 3 > 55) }'; }

# The corner of the screen: the border of the pause menu's and the dialogs'
# backdrop, the splash's black, the main menu's and the level select's night.
CORNER=16x16+4+4
overlay_shown() { near "$(regions $CORNER)" 67,69,107 12; }
no_overlay() { ! overlay_shown; }
splash_shown() { near "$(regions $CORNER)" 11,11,20 12; }
# The main menu with its items in place ("PLAY" in its yellow).
menu_shown() {
  local c
  mapfile -t c < <(regions $CORNER 220x70+530+272)
  near "${c[0]}" 39,29,63 15 && near "${c[1]}" 123,100,50 30
}
# The level select with "ZeroHourTower" chosen (its yellow frame).
levelselect_shown() {
  local c
  mapfile -t c < <(regions $CORNER 4x30+432+365)
  near "${c[0]}" 27,28,46 15 && yellow "${c[1]}"
}

# The pause menu's buttons, 0 to 5 (Resume, Options, Main menu; Controls,
# Forfeit, Quit): the left edge of the yellow frame around each.
PAUSE_FRAMES=(4x30+90+283 4x30+90+393 4x30+90+503 4x30+660+283 4x30+660+393 4x30+660+503)
# The pause menu with its frame at button $1 alone.
pause_at() {
  overlay_shown || return 1
  local c i
  mapfile -t c < <(regions "${PAUSE_FRAMES[@]}")
  for i in 0 1 2 3 4 5; do
    if [ "$i" -eq "$1" ]; then yellow "${c[$i]}" || return 1; else ! yellow "${c[$i]}" || return 1; fi
  done
}

# A dialog ("forfeit", "quit" or "menu", told by where its question's
# letters begin) with its white frame at "yes" or "no" alone ($2).
dialog() {
  overlay_shown || return 1
  local c kind
  mapfile -t c < <(regions 50x40+275+232 60x40+345+232 4x30+482+455 4x30+482+525)
  if lettered "${c[0]}"; then kind=menu; elif lettered "${c[1]}"; then kind=forfeit; else kind=quit; fi
  [ "$kind" = "$1" ] || return 1
  case "$2" in
    yes) white "${c[2]}" && ! white "${c[3]}" ;;
    no) white "${c[3]}" && ! white "${c[2]}" ;;
  esac
}

# Whether the log holds at least $2 (default 1) lines matching $1.
logged() { [ "$(grep -c -E "$1" "$LOG" 2>/dev/null)" -ge "${2:-1}" ]; }

# Whether the small screen differs from the small picture $1 in more than a
# share $2 of its pixels, or in less than that share.
differs_from() { probe && awk -v d="$(difference "$1" "$PROBE")" -v s="$2" 'BEGIN { exit !(d > s) }'; }
same_as() { probe && awk -v d="$(difference "$1" "$PROBE")" -v s="$2" 'BEGIN { exit !(d < s) }'; }

# Something drawn on the black screen.
BLACK="$OUT/.black.miff"
splash_drawn() { differs_from "$BLACK" 0.05; }
# The end screen against its picture as it last stood ($REF): the stats
# shown, the ready view shown, or the picture still standing.
stats_shown() { differs_from "$REF" 0.2; }
ready_view() { differs_from "$REF" 0.03; }
standing() { same_as "$REF" 0.01; }

# Waits, for at most $2 seconds, until the check $1 (a command with its
# arguments, in one word list) holds.
wait_for() {
  local check="$1" end
  end=$(deadline "$2")
  while [ "$SECONDS" -lt "$end" ]; do
    look
    $check && return 0
    alive || return 1
    sleep 0.3
  done
  return 1
}

# ---- keys that lead from one state to the next -----------------------------

lost_once=""
resent=0
# A press of key $1 for the step $2; the step TB_E2E_LOSE_KEY names loses
# its first press.
send() {
  if [ "$2" = "${TB_E2E_LOSE_KEY:-}" ] && [ -z "$lost_once" ]; then
    lost_once=1
    echo "lost=$2"
    return
  fi
  tap "$1"
}

# Presses key $1 where the check $3 holds (the state the key acts on) and
# waits until the check $2 holds (the state it leads to), at most a minute in
# all; fails with $4 otherwise. A press whose effect has not come after
# RESEND_AFTER seconds while $3 still holds was lost and is sent again, up to
# $5 presses in all (default 3).
step() {
  local key="$1" want="$2" was="$3" what="$4" most="${5:-3}" sends=1 end resend_at
  send "$key" "$what"
  end=$(deadline 60)
  resend_at=$((SECONDS + RESEND_AFTER))
  while [ "$SECONDS" -lt "$end" ]; do
    look
    $want && return 0
    alive || fail "$what (the game ended)"
    if [ "$SECONDS" -ge "$resend_at" ] && [ "$sends" -lt "$most" ] && $was; then
      resent=$((resent + 1))
      echo "resent_$resent=$what"
      tap "$key"
      sends=$((sends + 1))
      resend_at=$((SECONDS + RESEND_AFTER))
    fi
    sleep 0.3
  done
  fail "$what"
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

# Waits, for at most $1 seconds, until two small pictures of the screen half
# a second apart differ in less than 1 % of their pixels; the last of them
# becomes the reference for the next wait.
settle() {
  local end still="$OUT/.still.miff"
  end=$(deadline "$1")
  probe "$still" || return 1
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.5
    probe || return 1
    awk -v d="$(difference "$still" "$PROBE")" 'BEGIN { exit !(d < 0.01) }' && break
    cp "$PROBE" "$still"
  done
  cp "$PROBE" "$REF"
}

# The window, mapped and focused (a game without focus stops its clock). A
# sanitizer build on a busy machine can take long to open it.
wid=$(timeout 90 xdotool search --sync --pid "$pid" --name '^Tarrow Brimble$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"
end=$(deadline 60)
until xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable; do
  [ "$SECONDS" -lt "$end" ] || fail "window not shown"
  sleep 0.2
done
timeout 20 xdotool windowfocus --sync "$wid" 2>/dev/null || fail "window not focused"
xdotool mousemove --window "$wid" 640 360

# 1. The splash draws its first logo; any press gives the main menu. Its
#    picture, which the return from the end screen is compared with, is taken
#    once the menu's items have slid in and the splash's stars have faded (a
#    busy machine stretches both past any fixed pause).
wait_for splash_shown 60 || fail "splash not shown"
convert -size 320x180 xc:black "$BLACK"
wait_for splash_drawn 60 || fail "splash not drawn"
sleep 2
shot splash
look
splash_shown || fail "the splash ended before a key was pressed"
# The splash gives the menu by itself at its end, so its press is never sent
# again: a lost one only delays the menu, and one sent again while the game
# loaded the menu would choose PLAY there.
step space menu_shown splash_shown "main menu did not appear" 1
settle 30
shot menu

# 2. "Play" is highlighted: Space and the fade give the level select, Space on
#    "ZeroHourTower" and the fade give the level with two keyboard players.
step space levelselect_shown menu_shown "level select did not appear"
sleep 1
shot levelselect
step space "logged ^numActivePlayers:.2$" levelselect_shown "level did not start with two players"
wait_log '^New Round Start' 30 || fail "no round start"

# 3. One fight once "FIGHT!" shows (5 s into the round, later in wall time on
#    a slow build): walk, jump, charge and punch with held keys and buttons.
#    Both keyboard players follow the same keys.
#    A slow probe can miss the word; the intro is over as well once the text
#    seen before has stayed away for three probes (the digits leave the
#    middle for a moment between them).
fight_seen=0
intro_text=0
quiet=0
end=$(deadline 60)
while [ "$SECONDS" -lt "$end" ]; do
  alive || fail "game ended during the round intro"
  case "$(centre_text)" in
    fight) fight_seen=1; break ;;
    text) intro_text=1; quiet=0 ;;
    quiet) quiet=$((quiet + intro_text)) ;;
  esac
  [ "$quiet" -ge 3 ] && break
  sleep 0.2
done
echo "fight_seen=$fight_seen"
shot fight
sleep 1
xdotool mousemove --window "$wid" 1000 300
hold d 1.0
hold w 0.4
xdotool mousedown 3; sleep 1.5; xdotool mouseup 3
xdotool mousemove --window "$wid" 300 300
xdotool click 1; sleep 0.5
xdotool keydown a; xdotool keydown w; sleep 0.6; xdotool keyup w; sleep 0.4; xdotool keyup a
xdotool click 1; sleep 0.5
shot fighting

# 4. Rounds end through the pause menu: Escape, Right, Down, Space opens the
#    forfeit dialog ("NO" highlighted), Down, Space confirms. The forfeit
#    eliminates Player1, so Player 2 wins each round until the match is over.
#    The first round's resume is photographed too.
for round in 1 2 3 4 5; do
  if [ "$round" -gt 1 ]; then
    wait_log '^New Round Start' 60 "$round" || fail "round $round did not start"
  fi
  step Escape "pause_at 0" no_overlay "pause menu did not open in round $round"
  if [ "$round" -eq 1 ]; then
    sleep 1
    shot pause
  fi
  step Right "pause_at 3" "pause_at 0" "pause menu did not reach Controls in round $round"
  step Down "pause_at 4" "pause_at 3" "pause menu did not reach Forfeit in round $round"
  step space "dialog forfeit no" "pause_at 4" "forfeit dialog did not open in round $round"
  if [ "$round" -eq 1 ]; then
    sleep 1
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
  wait_log '^Round [0-9]+ over!' 60 "$round" || fail "round $round did not end"
  grep -q -E '^Round 0 over!' "$LOG" && break
done
grep -q -E '^Round 0 over! Player [12] wins!' "$LOG" || fail "match did not end"

# 5. The end screen: Return shows every card's stats, a second Return the
#    ready view; once everybody is ready for a second the main menu returns.
#    Its first three cards stand in their slot colours.
end=$(deadline 60)
until colours_near "7,37:232,130,135" "167,37:139,236,147" "247,37:232,224,123"; do
  alive && [ "$SECONDS" -lt "$end" ] || fail "end screen did not appear"
  sleep 0.3
done
settle 30
shot endscreen
step Return stats_shown standing "end screen did not show the stats"
sleep 2
shot endstats
# A press that lands while the stats are still sliding in is ignored, as it
# would be for a player, and a busy machine can stretch that slide: Return is
# sent again only while the stats stand unchanged. Once the cards have moved
# on, the ready view and its one-second countdown are waited for.
settle 30
step Return ready_view standing "end screen did not answer Return"
wait_for menu_shown 90 || fail "end screen did not return to the main menu"
settle 30
shot backtomenu

# 6. Escape opens the quit dialog ("NO" highlighted); Down, Space end the program.
step Escape "dialog quit no" menu_shown "quit dialog did not open"
sleep 1
shot quit
step Down "dialog quit yes" "dialog quit no" "quit dialog did not reach YES"
step space no_overlay "dialog quit yes" "the quit dialog did not end the game"
end=$(deadline 90)
while alive; do
  [ "$SECONDS" -lt "$end" ] || fail "still running after quit"
  sleep 0.2
done
wait "$pid"
echo "exit=$?"
measure_shots
# Where the forfeit dialog asked its question, the resumed game shows its own
# picture.
echo "question_changed=$(question_difference "$forfeit_shot" "$resumed_shot")"
rm -f "$OUT"/.*.miff
echo "sanitizer_reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")"
echo "round_starts=$(grep -c '^New Round Start' "$LOG")"
echo "match_end=$(grep -c -E '^Round 0 over! Player [12] wins!' "$LOG")"
echo "bad_lines=$(grep -c -E 'NO PREFAB|not loaded|ERROR::|Audio error!' "$LOG")"
echo "stages=$stage"
echo "seconds=$SECONDS"
