#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer), replays each target's seeds and every input it ever found once,
# then fuzzes each target for a time budget.
#
#   fuzz/run.sh [SECONDS] [TARGET...]   SECONDS per target: default $FUZZ_SECONDS,
#                                       else 20; 0 replays only. TARGET: a name
#                                       below (default: all)
#
# The targets and their inputs (seeds first, then inputs a run found):
#   receiveblock     fuzz/corpus, fuzz/regressions
#   decoder          fuzz/decoder/seeds, fuzz/decoder/regressions
#   calibrationfile  fuzz/calibrationfile/seeds, fuzz/calibrationfile/regressions
#   setupfile        fuzz/setupfile/seeds, fuzz/setupfile/regressions
#   measurementfile  fuzz/measurementfile/seeds, fuzz/measurementfile/regressions
#   settingsstore    fuzz/settingsstore/seeds, fuzz/settingsstore/regressions
#
# Exits 0 with a message when clang++ is missing, non-zero when an input
# fails. A failing input found by a run is left in $BUILD/fuzz-artifacts/<target>/;
# keep it in the target's regressions folder once understood. Each run's last
# line of figures (executions, executions per second) is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz/run.sh: clang++ not found, the fuzz targets are not built (tools/deps.sh clang installs it)"
  exit 0
fi

FUZZ_SECONDS=${1:-${FUZZ_SECONDS:-20}}
shift || true
ALL=(receiveblock decoder calibrationfile setupfile measurementfile settingsstore)
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=("${ALL[@]}")
BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${FUZZ_BUILD_JOBS:-6}

inputDirs() {
  case "$1" in
    receiveblock) echo "fuzz/corpus fuzz/regressions" ;;
    decoder|calibrationfile|setupfile|measurementfile|settingsstore) echo "fuzz/$1/seeds fuzz/$1/regressions" ;;
    *) echo "fuzz/run.sh: no target $1 (targets: ${ALL[*]})" >&2; return 1 ;;
  esac
}
# Longest input a run makes: a sweep's stream or a script, a whole file.
maxLength() {
  case "$1" in
    receiveblock|decoder) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

for t in "${TARGETS[@]}"; do inputDirs "$t" >/dev/null; done

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNA_BUILD_FUZZ=ON -DNA_BUILD_TESTS=OFF -DNA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target $(printf 'fuzz_%s ' "${TARGETS[@]}")

for t in "${TARGETS[@]}"; do
  TARGET="$BUILD/fuzz/fuzz_$t"
  if [ ! -x "$TARGET" ]; then
    echo "fuzz/run.sh: $TARGET was not built (is $BUILD configured with clang?)" >&2
    exit 1
  fi
  # Replay: every file once, each must pass.
  # shellcheck disable=SC2046
  mapfile -t inputs < <(find $(inputDirs "$t") -maxdepth 1 -type f ! -name '*.md' 2>/dev/null | sort)
  echo "fuzz/run.sh: $t: replaying ${#inputs[@]} inputs"
  if [ ${#inputs[@]} -gt 0 ] && ! NA_FUZZ_VERBOSE=1 "$TARGET" "${inputs[@]}" >"$BUILD/fuzz-replay-$t.log" 2>&1; then
    grep -E '^(Running:|measurement|calibration|fuzz_)' "$BUILD/fuzz-replay-$t.log" | tail -20 >&2
    echo "fuzz/run.sh: $t: an input of $(inputDirs "$t") fails (log: $BUILD/fuzz-replay-$t.log)" >&2
    exit 1
  fi

  if [ "$FUZZ_SECONDS" -gt 0 ]; then
    # The fuzzer works on a copy: it adds and rewrites files in the corpus it
    # is given, and the seed folders keep only the seeds.
    WORK="$BUILD/fuzz-work/$t"
    ARTIFACTS="$BUILD/fuzz-artifacts/$t"
    mkdir -p "$WORK" "$ARTIFACTS"
    [ ${#inputs[@]} -eq 0 ] || cp "${inputs[@]}" "$WORK"/
    echo "fuzz/run.sh: $t: fuzzing for $FUZZ_SECONDS s"
    if ! "$TARGET" -max_total_time="$FUZZ_SECONDS" -max_len="$(maxLength "$t")" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" "$WORK" >"$BUILD/fuzz-run-$t.log" 2>&1; then
      tail -40 "$BUILD/fuzz-run-$t.log" >&2
      echo "fuzz/run.sh: $t: the fuzzer found a failing input in $ARTIFACTS" >&2
      exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/fuzz-run-$t.log")
    echo "fuzz/run.sh: $t: ${runs:-?} executions in $FUZZ_SECONDS s, $(( ${runs:-0} / FUZZ_SECONDS )) per second"
  fi
done
echo "fuzz/run.sh: passed"
