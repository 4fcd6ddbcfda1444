#!/usr/bin/env bash
# Records what a player hears of a match of the Release game and prints its
# peaks: the game runs under an X server of its own (tools/own_display.sh),
# its sound device is OpenAL Soft's wave-file output (the mix as the device
# makes it, limiter included, written as 32-bit float so nothing above full
# scale is clipped away unseen), and it is driven with xdotool. Two scenes:
#   flood   30 s of the box flood: Ctrl+Shift+C once a second, after the
#           players walked off their spawn line;
#   play    a fight of the two keyboard players: they walk to the west wall
#           hopping over what is in the way, then punch, charge and jump
#           there for 30 s.
# The music and effects settings go in the options file of a copy of the
# binary made for the run (the save folder is the binary's folder), so runs
# side by side and the build's own options file are left alone.
# Output: build/release/mix_meter --measure over the recording, from the
# round's start to the end of the scene; beside the recording, the game's log
# and (flood) a screenshot of the third second of the flood.
#
#   tools/mix_record.sh flood|play MUSIC EFFECTS [OUT.wav]   (0..10 each)
# Needs build/release/TarrowBrimble and mix_meter, Xvfb, xdotool.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SCENE="$1"; MUSIC="$2"; EFFECTS="$3"
WAV=$(realpath -m "${4:-/tmp/tb_mix_${SCENE}_${MUSIC}_${EFFECTS}.wav}")
if [ -z "${TB_MIX_INNER:-}" ]; then
  TB_MIX_INNER=1 exec "$ROOT/tools/own_display.sh" 1280x720x24 "$0" "$SCENE" "$MUSIC" "$EFFECTS" "$WAV"
fi
BIN="$ROOT/build/release/TarrowBrimble"
METER="$ROOT/build/release/mix_meter"
[ -x "$BIN" ] && [ -x "$METER" ] || { echo "mix_record: build TarrowBrimble and mix_meter (Release) first" >&2; exit 1; }
cd "$ROOT"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$BIN" "$work/TarrowBrimble"
BIN="$work/TarrowBrimble"
OPTIONS="$work/bin/content/options.txt"
mkdir -p "$(dirname "$OPTIONS")"
printf '0 1 1 %d %d' "$MUSIC" "$EFFECTS" >"$OPTIONS"
printf '[general]\nsample-type = float32\nfrequency = 48000\nchannels = stereo\n[wave]\nfile = %s\n' "$WAV" \
  >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave
export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true

. "$ROOT/tools/drive_keys.sh"

LOG="$work/game.log"
started=$(date +%s.%N)
stdbuf -oL -eL "$BIN" >"$LOG" 2>&1 &
pid=$!
wid=$(timeout 120 xdotool search --sync --pid "$pid" --name '^Tarrow Brimble$' | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool mousemove --window "$wid" 640 360
sleep 6
press space          # splash -> main menu
sleep 3
press space          # PLAY -> level select
sleep 5              # the cards slide in
press space
wait_log '^New Round Start' 90 || { echo "mix_record: the match did not start" >&2; cat "$LOG" >&2; exit 1; }
from=$(echo "$(date +%s.%N) - $started" | bc)
sleep 5              # the countdown
case "$SCENE" in
  flood)
    # The boxes fill the rectangle between the players: one that has none
    # (both players on one line) gets none, so they walk apart first.
    xdotool keydown a; sleep 1.5; xdotool keyup a
    for k in $(seq 1 30); do
      debug_key c; sleep 0.75
      [ "$k" = 3 ] && import -window root "${WAV%.wav}-flood.png"
    done
    ;;
  play)
    xdotool keydown a
    for _ in $(seq 1 6); do sleep 1.4; xdotool keydown w; sleep 0.3; xdotool keyup w; done
    xdotool keyup a
    for _ in $(seq 1 10); do
      xdotool click 1; sleep 0.4; xdotool click 1; sleep 0.4
      xdotool mousedown 3; sleep 1.2; xdotool mouseup 3; sleep 0.3
      xdotool keydown w; sleep 0.3; xdotool keyup w; sleep 0.4
    done
    ;;
  *) echo "mix_record: the scene is flood or play" >&2; exit 2 ;;
esac
to=$(echo "$(date +%s.%N) - $started" | bc)
xdotool keydown alt F4; sleep 0.2; xdotool keyup F4 alt
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
cp "$LOG" "${WAV%.wav}.log"
echo "recording: $WAV ($SCENE, music $MUSIC, effects $EFFECTS); the game's log beside it"
"$METER" --measure "$WAV" "$from" "$to"
