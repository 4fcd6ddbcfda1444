#!/usr/bin/env bash
# Prints the CMake generator option for a build folder, for ./run.sh and
# ./test.sh alike: "-GNinja" for a new folder when Ninja is installed (it
# schedules the build better than make), nothing for an existing folder,
# which keeps the generator it was made with.
# Usage: tools/build_generator.sh BUILD_FOLDER
set -euo pipefail
if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then echo "-GNinja"; fi
