# The second look tools/fuzz.sh takes at an input that took longer than its
# limit while every target ran at once (libFuzzer's timeout-* and slow-unit-*
# files): the input is run once more, alone, and stays a finding when that run
# does not end well (stopped, crashed, any exit status but 0) or uses more than
# the limit in processor time beyond what a run on an empty input takes (the
# program's own start). Only an input whose run alone ends well within the
# limit is moved aside and listed as slow under load, no finding.
# Sourced by tools/fuzz.sh, and by tests/tools/fuzz_rerun_test.py, which runs
# it on stand-in programs; nothing here knows where the build lives.

# cpu_seconds PROGRAM LIMIT INPUT LOG
# Prints the processor seconds (user and system) of one run of the fuzz
# program PROGRAM on the file INPUT, alone, its output appended to LOG; fails
# when that run does not end well (stopped at five times LIMIT, a whole number
# of seconds, or any other finding).
cpu_seconds() {
  local program="$1" limit="$2" input="$3" log="$4" times="$4.time" status=0
  local TIMEFORMAT='%U %S'
  { time "$program" -timeout=$((limit * 5)) -rss_limit_mb=512 -malloc_limit_mb=512 "$input" >>"$log" 2>&1; } \
    2>"$times" || status=$?
  [ "$status" -eq 0 ] || return 1
  tail -n 1 "$times" | awk '{ print $1 + $2 }'
}

# confirm_slow_inputs NAME PROGRAM LIMIT ARTIFACTS WORK
# Runs each timeout-* and slow-unit-* file in ARTIFACTS once more with the fuzz
# program PROGRAM of target NAME and keeps it there, a finding, unless that run
# ends well within LIMIT seconds of processor time beyond an empty input's;
# such an input moves to WORK/slow/NAME/ with a line in WORK/slow.txt. The
# reruns' output goes to WORK/NAME.rerun.log.
confirm_slow_inputs() {
  local name="$1" program="$2" limit="$3" artifacts="$4" work="$5"
  local log="$work/$1.rerun.log" empty="$work/empty_input" base="" input cpu
  : >"$empty"
  for input in "$artifacts"/timeout-* "$artifacts"/slow-unit-*; do
    [ -e "$input" ] || continue
    [ -n "$base" ] || base=$(cpu_seconds "$program" "$limit" "$empty" "$log") || base=0
    cpu=$(cpu_seconds "$program" "$limit" "$input" "$log") || continue
    if awk -v c="$cpu" -v b="$base" -v l="$limit" 'BEGIN { exit !(c - b <= l) }'; then
      mkdir -p "$work/slow/$name"
      mv "$input" "$work/slow/$name/"
      echo "$name: $(basename "$input") took $cpu s of processor time alone (an empty input $base s):" \
        "slow under load, no finding" >>"$work/slow.txt"
    fi
  done
}
