#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Usage: tools/deps.sh [extra packages...]
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n libgl-dev
  desktop-file-utils appstream man-db dpkg-dev file
  fonts-wqy-microhei fontconfig
  libbenchmark-dev libeigen3-dev
  xvfb xauth imagemagick
  openbox x11-utils xdotool
  "$@"
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" </dev/null
fi
# Without a Simplified Chinese font every caption renders as empty boxes, and
# nothing warns.
if [ -z "$(fc-list :lang=zh-cn family)" ]; then
  echo "deps.sh: no Simplified Chinese font is installed (fonts-wqy-microhei)" >&2
  exit 1
fi
