#!/usr/bin/env bash
# Puts scene files (and prefab.json) of bin/content/ into the editor's save
# form: builds the canonical_scene program when needed and runs it from the
# repository root. Arguments are file names inside bin/content/ (none: every
# *.json there); see tools/canonical_scene.cpp. Run it over a scene file
# before committing it.
#   tools/canonical_scenes.sh                 # all scene files
#   tools/canonical_scenes.sh men2.json       # one file
# BUILD_DIR picks the build folder (default build/asan, configured as test.sh
# does if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build/asan}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" $(tools/build_generator.sh "$BUILD_DIR") -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON >/dev/null
fi
cmake --build "$BUILD_DIR" -j4 --target canonical_scene >/dev/null
exec "$BUILD_DIR/canonical_scene" "$@"
