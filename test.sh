#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless, then once
# more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh clang libclang-rt-14-dev
BUILD=${BUILD_DIR:-build/test}
# No layer includes one above it.
tools/check-layers.sh
# Warnings are errors, and the C++ library checks its preconditions (an
# empty optional dereferenced, an index out of range abort the test).
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNA_BUILD_TESTS=ON -DNA_WERROR=ON \
  -DNA_LIBCXX_ASSERTIONS=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
# The shipped programs contain no test double.
for program in src/app/network-analyser sim/network-analyser-sim; do
  symbols=$(nm -C "$BUILD/$program")
  if grep -E 'Fake|Scripted|RecordingWindowOrder|MemorySettingsStore' <<<"$symbols"; then
    echo "test.sh: $program contains test doubles (above)" >&2
    exit 1
  fi
done
# The installed tree and the Debian package, from a build of their own with
# the distribution's flags.
tools/check-install.sh "${PACKAGE_BUILD_DIR:-build/package}"
# The decoder's fuzz target (clang, ASan, UBSan) replays its seeds and every
# input it ever found; FUZZ_SECONDS=N fuzzes for N seconds more.
fuzz/run.sh "${FUZZ_SECONDS:-0}"
# Every path and command the README's code blocks name exists now.
tools/check-readme.sh "$BUILD"
# Every Chinese text is translatable and has its English.
tools/check-translations.py
export QT_QPA_PLATFORM=offscreen

# Each test has a configuration folder of its own under $BUILD/test-config
# (fresh at every run); the user's own must come out of ctest unchanged.
USER_CONFIG=${XDG_CONFIG_HOME:-$HOME/.config}
config_listing() {
  if [ -d "$USER_CONFIG" ]; then
    { find "$USER_CONFIG" -printf '%y %s %T@ %p\n' 2>/dev/null || true; } | LC_ALL=C sort
  else
    echo "(no folder)"
  fi
}
run_tests() {  # BUILD [ctest arguments...]
  local build=$1
  shift
  rm -rf "$build/test-config"
  (cd "$build" && ctest --output-on-failure -j"$(nproc)" "$@")
}
CONFIG_BEFORE=$(config_listing)
status=0
run_tests "$BUILD" "$@" || status=$?

# The same tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (gcc, folder build/asan, no benchmarks): a read
# past an end, a use after free, undefined behaviour or memory still allocated
# and unreachable at exit (leak checking is on: Qt's and fontconfig's caches
# stay reachable and report nothing) fails the test. The whole suite runs: it
# costs less than the build itself, even on two processors. Warnings are the
# first build's business (gcc warns differently with the sanitizers).
# SANITIZE=0 ./test.sh leaves this run out.
if [ "${SANITIZE:-1}" != 0 ]; then
  ASAN_BUILD=${ASAN_BUILD_DIR:-build/asan}
  cmake -S . -B "$ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNA_BUILD_TESTS=ON -DNA_BUILD_BENCH=OFF \
    -DNA_LIBCXX_ASSERTIONS=ON -DNA_SANITIZE=address,undefined >/dev/null
  cmake --build "$ASAN_BUILD" -j"$(nproc)"
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1 \
    run_tests "$ASAN_BUILD" "$@" || status=$?
fi
CONFIG_AFTER=$(config_listing)
if [ "$CONFIG_BEFORE" != "$CONFIG_AFTER" ]; then
  echo "test.sh: the tests changed the user's configuration folder $USER_CONFIG:" >&2
  diff <(echo "$CONFIG_BEFORE") <(echo "$CONFIG_AFTER") | head -40 >&2 || true
  status=1
fi
exit "$status"
