#!/usr/bin/env bash
# Builds a Release configuration with the benchmarks (build/bench), runs every
# benchmark program, and prints a summary of the figures against their targets.
# Benchmarks report figures; nothing here fails on a missed target.
#
#   tools/bench.sh [--quick]    --quick: shorter runs (fewer repetitions)
#
# BENCH_PIN=1 runs every benchmark on processor 0 and the X server on
# processor 1 (taskset): steadier figures on a machine whose processors are
# shared with others.
set -euo pipefail
cd "$(dirname "$0")/.."

QUICK=0
if [ "${1:-}" = "--quick" ]; then QUICK=1; fi

tools/deps.sh
BUILD=${BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DNA_BUILD_TESTS=OFF -DNA_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

RESULTS="$BUILD/bench-results"
rm -rf "$RESULTS"
mkdir -p "$RESULTS"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LC_ALL=C.UTF-8

load() { cut -d' ' -f1-3 /proc/loadavg; }
# The benchmark on one processor, the X server on another, with BENCH_PIN=1.
ON_BENCH_CPU=()
ON_SERVER_CPU=()
if [ "${BENCH_PIN:-0}" = 1 ] && command -v taskset >/dev/null 2>&1 && [ "$(nproc)" -ge 2 ]; then
  ON_BENCH_CPU=(taskset -c 0)
  ON_SERVER_CPU=(taskset -c 1)
fi
LOAD_BEFORE=$(load)
echo "machine: $(nproc) cores, load average before: $LOAD_BEFORE${ON_BENCH_CPU:+, pinned (benchmark on processor 0, X server on 1)}"

run() {
  local name=$1
  shift
  echo
  echo "== $name: $*"
  if ! "$@" >"$RESULTS/$name.txt" 2>"$RESULTS/$name.err"; then
    cat "$RESULTS/$name.txt" "$RESULTS/$name.err"
    echo "summary: $name|failed to run (see $RESULTS/$name.err)|-|MISSED" >>"$RESULTS/$name.txt"
    return 0
  fi
  grep -v '^summary: ' "$RESULTS/$name.txt" || true
}

# Other work on the machine moves single runs a lot: repeat each benchmark
# and take the median.
GB_ARGS=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
STARTUP_RUNS=15
if [ "$QUICK" = 1 ]; then
  GB_ARGS=(--benchmark_min_time=0.1)
  STARTUP_RUNS=5
fi

# Every benchmark program of the tree; the Google Benchmark ones get GB_ARGS.
while IFS= read -r exe; do
  name=$(basename "$exe")
  case "$name" in
    bench_startup) run "$name" "${ON_BENCH_CPU[@]}" "$exe" --runs "$STARTUP_RUNS" ;;
    bench_sweeps) run "$name" "${ON_BENCH_CPU[@]}" "$exe" ;;
    bench_cli) run "$name" "${ON_BENCH_CPU[@]}" "$exe" --runs "$((STARTUP_RUNS + 6))" ;;
    *) run "$name" "${ON_BENCH_CPU[@]}" "$exe" "${GB_ARGS[@]}" ;;
  esac
done < <(find "$BUILD/bench" -type f -executable -name 'bench_*' | sort)

# Start-up, the main window's steps and the analysis window's again on a
# real X server, when one can be had.
if command -v xvfb-run >/dev/null 2>&1; then
  run bench_startup_xvfb env QT_QPA_PLATFORM=xcb "${ON_SERVER_CPU[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${ON_BENCH_CPU[@]}" "$BUILD/bench/app/bench_startup" --runs "$STARTUP_RUNS"
  run bench_mainwindow_xvfb env QT_QPA_PLATFORM=xcb "${ON_SERVER_CPU[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${ON_BENCH_CPU[@]}" "$BUILD/bench/ui/bench_mainwindow" "${GB_ARGS[@]}"
  run bench_circuitwindow_xvfb env QT_QPA_PLATFORM=xcb "${ON_SERVER_CPU[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${ON_BENCH_CPU[@]}" "$BUILD/bench/ui/bench_circuitwindow" "${GB_ARGS[@]}"
fi

echo
echo "== summary ($(nproc) cores; load average before $LOAD_BEFORE, after $(load))"
cat "$RESULTS"/*.txt | sed -n 's/^summary: //p' |
  awk -F'|' 'BEGIN { printf "%-60s %-52s %-12s %s\n", "what", "figure", "target", "" }
             { printf "%-60s %-52s %-12s %s\n", $1, $2, $3, $4 }'
echo "(full output in $RESULTS/)"
