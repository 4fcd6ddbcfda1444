#!/usr/bin/env bash
# Plays one whole match of the real game with real keys, on the X display this
# script was started on: splash, main menu, level select, a fight, rounds ended
# through the pause menu's forfeit, the end screen, back to the main menu and
# out through the quit dialog. Prints "key=value" lines for the caller; the
# game's log and a screenshot of each stage go to the folder given as $2.
#
# Every wait has a deadline, and the whole run one more (TB_E2E_SECONDS): a
# step that does not change the scene ends the run with "failed=<step>" and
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
    echo "---- $1 after ${SECONDS} s; the last lines of $LOG:"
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

# Waits until the screen differs from the small picture $2 in more than a
# share $3 of its pixels ("change"), or in less than that share ("match"), for
# at most $4 seconds.
wait_screen() {
  local mode="$1" ref="$2" share="$3" end d
  end=$(deadline "$4")
  while [ "$SECONDS" -lt "$end" ]; do
    alive || return 1
    probe || return 1
    d=$(difference "$ref" "$PROBE")
    if [ "$mode" = change ]; then
      awk -v d="$d" -v s="$share" 'BEGIN { exit !(d > s) }' && return 0
    else
      awk -v d="$d" -v s="$share" 'BEGIN { exit !(d < s) }' && return 0
    fi
    sleep 0.3
  done
  return 1
}

# Whether every "x,y:r,g,b" point of the small screen is within 40 of that
# colour in each channel.
colours_near() {
  probe || return 1
  local point xy rgb got
  for point in "$@"; do
    xy=${point%%:*}; rgb=${point#*:}
    got=$(convert "$PROBE" -format "%[fx:int(255*p{$xy}.r)],%[fx:int(255*p{$xy}.g)],%[fx:int(255*p{$xy}.b)]" info:)
    awk -v a="$got" -v b="$rgb" 'BEGIN { split(a, x, ","); split(b, y, ",");
      for (i = 1; i <= 3; i++) if (x[i] - y[i] > 40 || y[i] - x[i] > 40) exit 1 }' || return 1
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

# A key press as a player makes it: down, held across frames, up, then a gap
# long enough that the next press lands in a later frame of a slow build.
press() {
  for k in "$@"; do
    xdotool keydown "$k"; sleep 0.2; xdotool keyup "$k"; sleep 0.8
  done
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

stage=0
last_shot=""
# The picture of a stage: how far it is from one flat colour (the standard
# deviation of its grey levels) and how much of it changed since the last stage.
shot() {
  stage=$((stage + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$OUT" "$stage" "$1")
  grab "$file" || fail "screenshot $1"
  convert "$file" -resize 320x180 "$REF"
  echo "shot_$stage=$file"
  echo "at_$stage=$SECONDS"
  echo "spread_$stage=$(convert "$file" -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null)"
  [ -n "$last_shot" ] && echo "changed_$stage=$(difference "$last_shot" "$file")"
  last_shot="$file"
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

# A press that leads to the next stage: key $1, then at most a minute until
# more than a share $2 of the screen has changed ("$5" fails otherwise), $3
# seconds for the new scene to settle, and the stage's picture, named $4.
next_stage() {
  press "$1"
  wait_screen change "$REF" "$2" 60 || fail "$5"
  sleep "$3"
  shot "$4"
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

# 1. The splash draws its first logo; any press gives the main menu.
black="$OUT/.black.miff"
convert -size 320x180 xc:black "$black"
wait_screen change "$black" 0.05 60 || fail "splash not drawn"
rm -f "$black"
sleep 2
shot splash
# The menu's items slide in while the splash's stars fade: its picture, which
# the return from the end screen is compared with, is taken once it stands
# still (a busy machine stretches the slide past any fixed pause).
press space
wait_screen change "$REF" 0.5 60 || fail "main menu did not appear"
settle 30
shot menu

# 2. "Game" is highlighted: Space and the fade give the level select, Space on
#    "ZeroHourTower" and the fade give the level with two keyboard players.
next_stage space 0.5 2 levelselect "level select did not appear"
press space
wait_log '^numActivePlayers: 2$' 90 || fail "level did not start with two players"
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
    sleep 3
  fi
  probe "$OUT/.before_pause.miff" || fail "screenshot before the pause"
  press Escape
  wait_screen change "$OUT/.before_pause.miff" 0.3 60 || fail "pause menu did not open in round $round"
  sleep 1
  probe "$OUT/.pause.miff" || fail "screenshot of the pause menu"
  [ "$round" -eq 1 ] && shot pause
  press Right Down space
  wait_screen change "$OUT/.pause.miff" 0.15 60 || fail "forfeit dialog did not open in round $round"
  sleep 1
  [ "$round" -eq 1 ] && shot forfeit
  press Down space
  # The game comes back at once, without the dialog: where its question stood
  # the picture is the game's (the eliminated player's slow motion and all).
  if [ "$round" -eq 1 ]; then
    forfeit_shot="$last_shot"
    wait_screen change "$REF" 0.15 60 || fail "the forfeit did not resume the game"
    shot resumed
    echo "question_changed=$(question_difference "$forfeit_shot" "$last_shot")"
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
sleep 2
shot endscreen
next_stage Return 0.2 2 endstats "end screen did not show the stats"
# A press that lands while the stats are still sliding in is ignored, as it
# would be for a player, and a busy machine can stretch that slide. So Return
# is pressed again only while the stats stand unchanged; once the cards have
# moved on, the ready view and its one-second countdown are waited for.
convert "$OUT/02-menu.png" -resize 320x180 "$OUT/.menu.miff"
settle 30
for try in 1 2 3; do
  press Return
  wait_screen change "$REF" 0.03 20 && break
  [ "$try" -lt 3 ] || fail "end screen did not answer Return"
done
wait_screen match "$OUT/.menu.miff" 0.15 90 || fail "end screen did not return to the main menu"
sleep 1
shot backtomenu

# 6. Escape opens the quit dialog ("NO" highlighted); Down, Space end the program.
next_stage Escape 0.3 1 quit "quit dialog did not open"
press Down space
end=$(deadline 90)
while alive; do
  [ "$SECONDS" -lt "$end" ] || fail "still running after quit"
  sleep 0.2
done
wait "$pid"
echo "exit=$?"
rm -f "$OUT"/.*.miff
echo "sanitizer_reports=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")"
echo "round_starts=$(grep -c '^New Round Start' "$LOG")"
echo "match_end=$(grep -c -E '^Round 0 over! Player [12] wins!' "$LOG")"
echo "bad_lines=$(grep -c -E 'NO PREFAB|not loaded|ERROR::|Audio error!' "$LOG")"
echo "stages=$stage"
echo "seconds=$SECONDS"
