# Sourced by the scripts that drive the game with xdotool (screenshots.sh,
# level_shots.sh, mix_record.sh): real key presses, the Ctrl+Shift debug keys
# and a wait for a line of the game's log. Timings come from PRESS_HOLD and
# PRESS_GAP (seconds a key is held, and waited after it); wait_log reads
# $LOG and gives up when the game ($pid) has ended.
PRESS_HOLD="${PRESS_HOLD:-0.15}"
PRESS_GAP="${PRESS_GAP:-0.6}"

press() {
  for k in "$@"; do
    xdotool keydown "$k"; sleep "$PRESS_HOLD"; xdotool keyup "$k"; sleep "$PRESS_GAP"
  done
}

# Ctrl+Shift with a key: the debug keys.
debug_key() {
  xdotool keydown ctrl shift; sleep 0.1
  xdotool keydown "$1"; sleep "$PRESS_HOLD"; xdotool keyup "$1"
  sleep 0.1; xdotool keyup ctrl shift
}

# Waits up to $2 seconds for a log line matching the pattern $1.
wait_log() {
  local pattern="$1" end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    grep -q -E "$pattern" "$LOG" 2>/dev/null && return 0
    if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.2
  done
  echo "$(basename "$0"): gave up waiting for \"$pattern\"" >&2
  return 1
}
