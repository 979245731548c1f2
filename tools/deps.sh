#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Usage: tools/deps.sh [extra packages...]
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n libgl-dev
  desktop-file-utils appstream man-db dpkg-dev file lintian
  fonts-wqy-microhei fontconfig
  libbenchmark-dev libeigen3-dev
  qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools
  xvfb xauth imagemagick
  python3-scikit-rf
  openbox x11-utils xdotool
  poppler-utils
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
  # Another installation may hold the package manager's lock (an unattended
  # upgrade, a second build): wait for it up to ten minutes instead of failing.
  # apt-get waits for the dpkg lock itself; the package lists' lock it only
  # tries once, so the update is tried again while that lock is held.
  LOCK_WAIT=(-o DPkg::Lock::Timeout=600)
  deadline=$((SECONDS + 600))
  until errors=$($SUDO env LC_ALL=C apt-get "${LOCK_WAIT[@]}" update -qq 2>&1 >/dev/null); do
    if grep -q "Could not get lock" <<<"$errors" && ((SECONDS < deadline)); then
      sleep 2
      continue
    fi
    echo "$errors" >&2
    exit 1
  done
  [ -z "$errors" ] || echo "$errors" >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${LOCK_WAIT[@]}" install -y -qq "${missing[@]}" </dev/null
fi
# Without a Simplified Chinese font every caption renders as empty boxes, and
# nothing warns.
if [ -z "$(fc-list :lang=zh-cn family)" ]; then
  echo "deps.sh: no Simplified Chinese font is installed (fonts-wqy-microhei)" >&2
  exit 1
fi
