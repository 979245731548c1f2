#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh clang libclang-rt-14-dev
BUILD=${BUILD_DIR:-build/test}
# No layer includes one above it.
tools/check-layers.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNA_BUILD_TESTS=ON -DNA_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
# The shipped programs contain no test double.
for program in src/app/network-analyser sim/network-analyser-sim; do
  symbols=$(nm -C "$BUILD/$program")
  if grep -E 'Fake|Scripted|RecordingWindowOrder|MemorySettingsStore' <<<"$symbols"; then
    echo "test.sh: $program contains test doubles (above)" >&2
    exit 1
  fi
done
# The installed tree and the Debian package.
tools/check-install.sh "$BUILD"
# The decoder's fuzz target (clang, ASan, UBSan) replays its seeds and every
# input it ever found; FUZZ_SECONDS=N fuzzes for N seconds more.
fuzz/run.sh "${FUZZ_SECONDS:-0}"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
