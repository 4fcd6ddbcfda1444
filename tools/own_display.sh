#!/usr/bin/env bash
# Runs a command under an X server of its own: own_display.sh WxHxD command...
# Xvfb picks a free display number itself (-displayfd), so runs started at the
# same moment never end up sharing one (xvfb-run -a can race there: two runs
# pick the same number, one server fails and its program draws on the other's).
set -u
screen="$1"; shift
dir=$(mktemp -d)
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/fd" 2>"$dir/log" &
xpid=$!
num=""
read -r -t 60 num <"$dir/fd"
if [ -z "$num" ]; then
  echo "own_display: Xvfb did not start:" >&2; cat "$dir/log" >&2
  kill "$xpid" 2>/dev/null; rm -rf "$dir"; exit 1
fi
export DISPLAY=":$num"
"$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$dir"
exit $rc
