#!/usr/bin/env bash
# Builds a Release build and starts the game from the repository root.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# A new build folder uses Ninja, as ./test.sh's does; an existing one keeps
# its generator.
cmake -S . -B build/release $(tools/build_generator.sh build/release) -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target TarrowBrimble
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: starting the game under Xvfb"
  exec xvfb-run -a -s "-screen 0 1920x1080x24" build/release/TarrowBrimble
fi
exec build/release/TarrowBrimble
