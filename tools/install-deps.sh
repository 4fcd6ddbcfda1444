#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with, when any
# is missing. Quiet and quick when everything is present. Installing needs
# root: as another user it goes through sudo. With the argument
# "fuzz" it also installs clang and its sanitizer and libFuzzer runtimes, which
# only tools/fuzz.sh needs.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build lld pkg-config ccache
  libglfw3-dev libglew-dev libimgui-dev librttr-dev rapidjson-dev libfreetype-dev
  libstb-dev libglm-dev libopenal-dev libvorbis-dev libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev
  xvfb xauth xdotool x11-utils imagemagick vorbis-tools python3 valgrind
  fonts-unifont fonts-quicksand fonts-opendyslexic
)
if [ "${1:-}" = "fuzz" ]; then PACKAGES+=(clang-14 libclang-rt-14-dev); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
# Installing needs root: another user goes through sudo, which a minimal
# Debian does not have.
SUDO=""
if [ "$(id -u)" != "0" ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: missing packages (${missing[*]}); installing them needs root, and there is no sudo: run tools/install-deps.sh as root once" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
