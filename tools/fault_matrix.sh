#!/usr/bin/env bash
# The fault-injection matrix: each kind of content file deleted, cut to half
# and replaced by random bytes of the same size, one run of the game each.
#
#   tools/fault_matrix.sh [BINARY]      (default build/release/TarrowBrimble)
#
# Every run works on a copy of bin/ and of the binary in a folder of its own
# (the binary's folder is the save folder, so the options file is the copy's
# too); the real bin/content is never touched. Each run has an Xvfb display of
# its own (tools/own_display.sh). The game is given 12 s (45 s when the
# options file is damaged: the menu reads it after the splash screen), then a screenshot is
# taken and Alt+F4 pressed. A case passes when the game did not crash (no
# signal, no sanitizer report) and did not hang (it ended by itself or on
# Alt+F4), and either ran on with a message line naming the damaged file, or
# ended by itself with a non-zero code and such a line: a black screen is never
# silent. A missing options file is the first start of a new player: it may be
# silent, with a picture that is not black. The table shows the brightest
# point of the screenshot (0-255). Exits non-zero when any case failed.
set -u
cd "$(dirname "$0")/.."
ROOT="$PWD"
BIN="$(realpath "${1:-build/release/TarrowBrimble}")"
[ -x "$BIN" ] || { echo "no game binary at $BIN" >&2; exit 2; }

# kind|file under the copy (the options file is made first, with valid settings)
CASES=(
  "scene|bin/content/SplashScreen.json"
  "prefab|bin/content/prefab.json"
  "texture|bin/content/textures/OrvantSplash2024.png"
  "sound|bin/content/audio/sfx/UIMove.wav"
  "shader|bin/content/shaders/mainShader.frag"
  "font|bin/content/fonts/Baloo-Regular.ttf"
  "batch file|bin/content/textures/texturebatch.json"
  "options file|bin/content/options.txt"
)

# One run: prints "outcome|code|brightness|lines naming the file|first such line".
run_case() {
  local file="$1" damage="$2" work wait=120
  # The options file is read when the menu loads, after the splash screen.
  [ "$file" = "bin/content/options.txt" ] && wait=450
  work=$(mktemp -d)
  cp -rL "$ROOT/bin" "$work/bin"
  cp "$BIN" "$work/TarrowBrimble"
  printf '0 1 1 5 5' >"$work/bin/content/options.txt"
  local target="$work/$file" size
  size=$(stat -c %s "$target")
  case "$damage" in
    deleted) rm "$target" ;;
    halved) head -c "$((size / 2))" "$target" >"$target.half" && mv "$target.half" "$target" ;;
    random) python3 -c "import random,sys; random.seed(sys.argv[1]); sys.stdout.buffer.write(bytes(random.getrandbits(8) for _ in range(int(sys.argv[2]))))" "$file" "$size" >"$target" ;;
  esac
  tools/own_display.sh 1280x720x24 bash -c '
    cd "$1" || exit 1
    ./TarrowBrimble >game.log 2>&1 &
    pid=$!
    for _ in $(seq 1 "$2"); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
      import -window root shot.png 2>/dev/null
      bright=$(convert shot.png -colorspace HSB -channel B -separate -format "%[fx:int(255*maxima)]" info: 2>/dev/null)
      xdotool key alt+F4
      for _ in $(seq 1 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
      if kill -0 $pid 2>/dev/null; then kill -9 $pid; wait $pid 2>/dev/null; echo "hung|-|${bright:-?}"; exit 0; fi
      wait $pid; echo "ran on|$?|${bright:-?}"
    else
      wait $pid; echo "ended|$?|-"
    fi
  ' _ "$work" "$wait" >"$work/result" 2>/dev/null
  local result name lines first
  result=$(tail -1 "$work/result")
  name=$(basename "$file")
  lines=$(grep -c -F "$name" "$work/game.log")
  first=$(grep -m1 -F "$name" "$work/game.log" | cut -c1-110)
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/game.log"; then result="sanitizer report|${result#*|}"; fi
  echo "$result|$lines|$first"
  rm -rf "$work"
}

failed=0
printf '%-13s %-8s %-9s %-5s %-6s %-5s %-4s  %s\n' kind damage outcome code bright lines ok "message naming the file"
for entry in "${CASES[@]}"; do
  kind="${entry%%|*}"
  file="${entry#*|}"
  for damage in deleted halved random; do
    IFS='|' read -r outcome code bright lines first <<<"$(run_case "$file" "$damage")"
    ok=yes
    case "$outcome" in
      "ran on")
        # Alt+F4 ends a running game with code 0. Running on needs a line
        # naming the file; only the first start (no options file) may be
        # silent, and then the picture must not be black.
        [ "$code" = 0 ] || ok=no
        if [ "$kind" = "options file" ] && [ "$damage" = deleted ]; then
          { [ "$bright" != "?" ] && [ "$bright" -ge 40 ]; } || ok=no
        else
          [ "$lines" -ge 1 ] || ok=no
        fi ;;
      ended) if [ "$code" = 0 ] || [ "$code" -ge 128 ] || [ "$lines" -lt 1 ]; then ok=no; fi ;;
      *) ok=no ;;
    esac
    [ "$ok" = yes ] || failed=1
    printf '%-13s %-8s %-9s %-5s %-6s %-5s %-4s  %s\n' "$kind" "$damage" "$outcome" "$code" "$bright" "$lines" "$ok" "$first"
  done
done
exit "$failed"
