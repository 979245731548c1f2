#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh clang libclang-rt-14-dev
BUILD=${BUILD_DIR:-build/test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNA_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
# The installed tree and the Debian package.
tools/check-install.sh "$BUILD"
# The decoder's fuzz target (clang, ASan, UBSan) replays its seeds and every
# input it ever found; FUZZ_SECONDS=N fuzzes for N seconds more.
fuzz/run.sh "${FUZZ_SECONDS:-0}"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
