#!/usr/bin/env bash
# Builds the fuzz target with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer), replays the seed corpus and every regression input once, then
# fuzzes for a few seconds.
#
#   fuzz/run.sh [SECONDS]     default $FUZZ_SECONDS, else 20; 0 replays only
#
# Exits 0 with a message when clang++ is missing, non-zero when an input
# fails. A failing input found by the short run is left in
# $BUILD/fuzz-artifacts/; keep it in fuzz/regressions/ once understood.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz/run.sh: clang++ not found, the fuzz target is not built (tools/deps.sh clang installs it)"
  exit 0
fi

FUZZ_SECONDS=${1:-${FUZZ_SECONDS:-20}}
BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNA_BUILD_FUZZ=ON -DNA_BUILD_TESTS=OFF -DNA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_receiveblock -j"$(nproc)"
TARGET="$BUILD/fuzz/fuzz_receiveblock"
if [ ! -x "$TARGET" ]; then
  echo "fuzz/run.sh: $TARGET was not built (is $BUILD configured with clang?)" >&2
  exit 1
fi

# Replay: every file once, each must pass.
mapfile -t inputs < <(find fuzz/corpus fuzz/regressions -type f ! -name '*.md' | sort)
echo "fuzz/run.sh: replaying ${#inputs[@]} inputs"
if ! NA_FUZZ_VERBOSE=1 "$TARGET" "${inputs[@]}" >"$BUILD/fuzz-replay.log" 2>&1; then
  grep -E '^(Running:|measurement|calibration|fuzz_receiveblock:)' "$BUILD/fuzz-replay.log" | tail -20 >&2
  echo "fuzz/run.sh: an input of fuzz/corpus or fuzz/regressions fails (log: $BUILD/fuzz-replay.log)" >&2
  exit 1
fi
echo "fuzz/run.sh: replay passed"

if [ "$FUZZ_SECONDS" -gt 0 ]; then
  # The fuzzer works on a copy: it adds and rewrites files in the corpus it
  # is given, and fuzz/corpus keeps only the seeds.
  WORK="$BUILD/fuzz-work"
  ARTIFACTS="$BUILD/fuzz-artifacts"
  mkdir -p "$WORK" "$ARTIFACTS"
  cp "${inputs[@]}" "$WORK"/
  echo "fuzz/run.sh: fuzzing for $FUZZ_SECONDS s"
  if ! "$TARGET" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 \
      -artifact_prefix="$ARTIFACTS/" "$WORK" \
      >"$BUILD/fuzz-run.log" 2>&1; then
    tail -40 "$BUILD/fuzz-run.log" >&2
    echo "fuzz/run.sh: the fuzzer found a failing input in $ARTIFACTS" >&2
    exit 1
  fi
  grep -E '^#[0-9]+.*DONE|^Done' "$BUILD/fuzz-run.log" || true
fi
echo "fuzz/run.sh: passed"
