#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts the program.
# Without arguments it starts on the built-in simulated instrument; any
# arguments are handed to the program instead (e.g. ./run.sh --com1 /dev/ttyUSB0).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNA_BUILD_TESTS=OFF -DNA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target network-analyser
APP="$BUILD/src/app/network-analyser"
ARGS=("$@")
if [ ${#ARGS[@]} -eq 0 ]; then ARGS=(--simulate); fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program under Xvfb and saving a screenshot of its main window."
  mkdir -p screenshots
  SHOT="$(pwd)/screenshots/main-window.png"
  # A window manager is not needed for the picture; Xvfb alone is enough.
  xvfb-run -a -s "-screen 0 1280x1024x24" "$APP" "${ARGS[@]}" --screenshot "$SHOT"
  exit 0
fi
exec "$APP" "${ARGS[@]}"
