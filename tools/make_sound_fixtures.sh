#!/usr/bin/env bash
# Makes the Ogg Vorbis fixture of the sound tests: a 440 Hz sine, mono,
# 44100 Hz, one second at amplitude 0.5, as tests/audio/data/sine440.ogg.
# Needs python3 and oggenc (Debian package vorbis-tools). The WAV fixtures
# are written by the tests themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/sine440.wav" <<'PY'
import math, struct, sys, wave
rate, freq, seconds, amp = 44100, 440.0, 1.0, 0.5
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    frames = b"".join(struct.pack("<h", int(round(amp * 32767 * math.sin(2 * math.pi * freq * i / rate))))
                      for i in range(int(rate * seconds)))
    w.writeframes(frames)
PY
mkdir -p tests/audio/data
oggenc -Q -q 4 -o tests/audio/data/sine440.ogg "$tmp/sine440.wav"
echo "wrote tests/audio/data/sine440.ogg"
