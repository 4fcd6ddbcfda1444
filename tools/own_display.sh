#!/usr/bin/env bash
# Runs a command under an X server of its own: own_display.sh WxHxD command...
# Xvfb picks a free display number itself (-displayfd), so runs started at the
# same moment never end up sharing one (xvfb-run -a can race there: two runs
# pick the same number, one server fails and its program draws on the other's).
# The server never resets (-noreset): a reset, when its last client leaves,
# drops every connection still being set up, and a program starting just then
# fails to open the display. The command starts only once the server answers
# a client; a server that does not (it ended, or never took connections) is
# replaced, up to three times. A server that ends while the command runs is
# reported with its log. The server goes with the script, however it ends.
set -u
screen="$1"; shift
dir=$(mktemp -d)
xpid=""
num=""
trap 'stop_server; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT HUP

stop_server() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  xpid=""
}

# Starts Xvfb and waits until it answers; returns non-zero when it does not.
start_server() {
  rm -f "$dir/fd"; mkfifo "$dir/fd"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/fd" 2>"$dir/log" &
  xpid=$!
  num=""
  read -r -t 60 num <"$dir/fd"
  [ -n "$num" ] || return 1
  for _ in $(seq 1 100); do
    kill -0 "$xpid" 2>/dev/null || return 1
    DISPLAY=":$num" xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

ready=""
for attempt in 1 2 3; do
  if start_server; then ready=1; break; fi
  echo "own_display: Xvfb (attempt $attempt, display ':$num') did not answer:" >&2
  cat "$dir/log" >&2
  stop_server
done
[ -n "$ready" ] || exit 1
export DISPLAY=":$num"
"$@"
rc=$?
if ! kill -0 "$xpid" 2>/dev/null; then
  echo "own_display: the X server on $DISPLAY ended during the run:" >&2
  cat "$dir/log" >&2
fi
exit $rc
