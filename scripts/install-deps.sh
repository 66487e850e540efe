#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent and non-interactive: does nothing when every package is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpng-dev zlib1g-dev libdw-dev
  clang libclang-rt-14-dev clang-format
  libxml2-utils libxml2-dev
  xvfb xauth libgl-dev libglx-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libx11-dev libxinerama-dev libxrandr-dev
  libwxgtk3.2-dev libgtk-3-dev libxss-dev xdotool xclip x11-xkb-utils fonts-dejavu-core
  locales gdb git xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
