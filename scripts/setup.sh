#!/usr/bin/env bash
# Installs the Debian packages KELO needs (only those missing), then configures
# and builds into build/: every target, or only those named in KELO_TARGETS
# (separated by spaces), so a caller that needs a few programs does not wait
# for the tests and benchmarks.
# Usage: [KELO_TARGETS="target ..."] scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libicu-dev
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  libgtest-dev libgmock-dev
  libbenchmark-dev
  poppler-utils
  libeigen3-dev qt6-svg-dev libxlsxwriter-dev
  zlib1g-dev
  libzip-dev
  libpugixml-dev
  fonts-dejavu-core
  desktop-file-utils appstream file
  gettext
  xvfb openbox x11-utils
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
read -r -a targets <<<"${KELO_TARGETS:-}"
if ((${#targets[@]})); then
  cmake --build build --target "${targets[@]}"
else
  cmake --build build
fi
