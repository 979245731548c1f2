#!/usr/bin/env bash
# Checks what an install delivers. It configures and builds the shipped build
# (the distribution's hardening flags, no tests), installs it into a
# temporary prefix, validates the desktop entry, the AppStream metadata and the
# manual pages there and runs the installed program; then builds the Debian
# package and checks its files, control fields, changelog and binaries (hardening,
# stripped sections) and runs lintian on it.
# Usage: tools/check-install.sh [BUILD]   (the shipped build's folder; default build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/package}

fail() { echo "check-install: $*" >&2; exit 1; }

# As Debian builds a package: build type None, the flags dpkg-buildflags gives.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=None -DNA_DISTRIBUTION_FLAGS=ON -DNA_BUILD_TESTS=OFF -DNA_BUILD_BENCH=OFF \
  >/dev/null || fail "$BUILD cannot be configured"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
ID=$(cache_value NA_APP_ID)
VERSION=$(cache_value CMAKE_PROJECT_VERSION)
[ -n "$ID" ] && [ -n "$VERSION" ] || fail "$BUILD is not a configured build of the program"

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# Up to date first, so the check sees the files as the sources make them.
cmake --build "$BUILD" -j"$(nproc)" >"$TMP/build.log" 2>&1 || { tail -20 "$TMP/build.log" >&2; fail "the build fails"; }
PREFIX=$TMP/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$TMP/install.log" || { cat "$TMP/install.log" >&2; fail "cmake --install failed"; }

FILES=(
  bin/network-analyser
  bin/network-analyser-sim
  share/applications/$ID.desktop
  share/metainfo/$ID.metainfo.xml
  share/icons/hicolor/scalable/apps/$ID.svg
  share/icons/hicolor/48x48/apps/$ID.png
  share/icons/hicolor/256x256/apps/$ID.png
  share/man/man1/network-analyser.1.gz
  share/man/man1/network-analyser-sim.1.gz
  share/doc/network-analyser/copyright
  share/doc/network-analyser/changelog.gz
)
for f in "${FILES[@]}"; do
  [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
for size in 48 256; do
  file -b "$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png" | grep -q "PNG image data, $size x $size" \
    || fail "the ${size}x${size} icon is no $size px PNG"
done

out=$(desktop-file-validate "$PREFIX/share/applications/$ID.desktop" 2>&1) || true
[ -z "$out" ] || { echo "$out" >&2; fail "desktop-file-validate complains"; }
appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" >"$TMP/as.log" 2>&1 \
  || { cat "$TMP/as.log" >&2; fail "appstreamcli validate fails"; }
! grep -E '^[EW]:' "$TMP/as.log" >&2 || fail "appstreamcli validate warns (above)"
appstreamcli validate-tree --no-net "$PREFIX" >"$TMP/as-tree.log" 2>&1 \
  || { cat "$TMP/as-tree.log" >&2; fail "appstreamcli validate-tree fails"; }

# The desktop entry's action starts the program on the simulated instrument,
# for a newcomer without hardware.
desktop=$PREFIX/share/applications/$ID.desktop
grep -qx 'Actions=simulate;' "$desktop" || fail "the desktop entry offers no action simulate"
action=$(sed -n '/^\[Desktop Action simulate\]$/,/^\[/p' "$desktop")
grep -qx 'Name=模拟仪器演示' <<<"$action" || fail "the desktop action simulate is not named 模拟仪器演示"
grep -qx 'Exec=network-analyser --simulate' <<<"$action" || fail "the desktop action simulate does not run network-analyser --simulate"

for page in network-analyser network-analyser-sim; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/$page.1.gz" 2>"$TMP/man.err") \
    || fail "man cannot render $page.1"
  [ ! -s "$TMP/man.err" ] || { cat "$TMP/man.err" >&2; fail "man warns about $page.1"; }
  grep -q "^SYNOPSIS" <<<"$text" || fail "$page.1 renders without a SYNOPSIS"
done

# The installed program runs from the prefix (offscreen: --version still
# starts a QApplication).
shown=$(QT_QPA_PLATFORM=offscreen "$PREFIX/bin/network-analyser" --version 2>/dev/null) \
  || fail "the installed network-analyser --version fails"
grep -q "网络分析仪 $VERSION" <<<"$shown" || fail "the installed program says \"$shown\""
QT_QPA_PLATFORM=offscreen "$PREFIX/bin/network-analyser" --simulate --quit-after 500 >/dev/null 2>&1 \
  || fail "the desktop action's network-analyser --simulate does not start and quit"
"$PREFIX/bin/network-analyser-sim" --help >/dev/null || fail "the installed network-analyser-sim --help fails"
if readelf -d "$PREFIX/bin/network-analyser" | grep -E 'R(UN)?PATH' | grep -q "$(cd "$BUILD" && pwd)"; then
  fail "the installed program still looks for libraries in the build folder"
fi

# The Debian package.
cmake --build "$BUILD" --target package >"$TMP/package.log" 2>&1 || { tail -20 "$TMP/package.log" >&2; fail "the package target fails"; }
DEB_VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
DEB=$BUILD/network-analyser_${DEB_VERSION}_$(dpkg --print-architecture).deb
[ -f "$DEB" ] || fail "no $DEB"
[ "$DEB_VERSION" = "$VERSION" ] || fail "the package's version $DEB_VERSION is not the program's $VERSION"
dpkg-deb -c "$DEB" | awk '{print $6}' >"$TMP/contents"
for f in "${FILES[@]}"; do
  grep -qx "./usr/$f" "$TMP/contents" || fail "$(basename "$DEB") lacks /usr/$f"
done
! grep -v '^\./usr/' "$TMP/contents" | grep -q . || fail "$(basename "$DEB") has files outside /usr"
[ "$(dpkg-deb -f "$DEB" Section)" = electronics ] || fail "the package's section is not electronics"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6widgets6' || fail "the package's Depends misses the Qt libraries"
dpkg-deb -e "$DEB" "$TMP/control"
extra=$(ls "$TMP/control" | grep -vxE 'control|md5sums' || true)
[ -z "$extra" ] || fail "the package has maintainer files: $extra"

# The changelog is a Debian changelog whose latest entry is this version.
mkdir "$TMP/deb"
dpkg-deb -x "$DEB" "$TMP/deb"
zcat "$TMP/deb/usr/share/doc/network-analyser/changelog.gz" >"$TMP/changelog"
logged=$(dpkg-parsechangelog -l "$TMP/changelog" -S Version 2>"$TMP/changelog.err") \
  || { cat "$TMP/changelog.err" >&2; fail "the package's changelog does not parse"; }
[ "$logged" = "$VERSION" ] || fail "the changelog's latest entry is $logged, the package $VERSION"

# The binaries as Debian builds them: hardened (every symbol bound at start, a
# read-only relocation table, the stack protector, the checked _FORTIFY_SOURCE
# functions) and stripped of the compiler's .comment and .note sections.
for program in network-analyser network-analyser-sim; do
  binary=$TMP/deb/usr/bin/$program
  readelf -d -W "$binary" | grep -qE '\(FLAGS\).*BIND_NOW' || fail "$program is linked without bindnow (-z now)"
  readelf -l -W "$binary" | grep -q GNU_RELRO || fail "$program is linked without relro (-z relro)"
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program is built without the stack protector"
  grep -qE '__[a-z_]+_chk@' <<<"$symbols" || fail "$program is built without _FORTIFY_SOURCE"
  sections=$(readelf -S -W "$binary" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p')
  ! grep -xE '\.comment|\.note' <<<"$sections" >/dev/null || fail "$program keeps a .comment or .note section"
  grep -qx '\.text' <<<"$sections" || fail "readelf lists no sections of $program"
done

# lintian: no error and no warning.
lintian --fail-on error,warning "$DEB" >"$TMP/lintian.log" 2>&1 \
  || { cat "$TMP/lintian.log" >&2; fail "lintian fails on $(basename "$DEB")"; }
! grep -E '^[EW]: ' "$TMP/lintian.log" >&2 || fail "lintian reports errors or warnings (above)"

# No address on the reserved example domains: a missing address is left out,
# not invented.
if git rev-parse --git-dir >/dev/null 2>&1; then
  ! git grep -n -I -E 'example\.(org|com)' -- . >&2 || fail "the tree names an address on the example domains (above)"
fi

echo "check-install: $ID installs, validates and runs; $(basename "$DEB") holds ${#FILES[@]} files, section electronics, hardened and lintian-clean"
