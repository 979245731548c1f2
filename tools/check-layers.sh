#!/usr/bin/env bash
# Fails when a file includes a header of a layer it may not use. The layers,
# lowest first; each may include its own headers and those of the layers
# below it:
#   protocol, numeric, platform (the core: serial ports, settings, port map,
#   pseudo-terminals), platform widgets (boxes, window order), engine,
#   analysis, formats, control (what both front ends drive), link, plot,
#   report (the analysis window's report and pictures, QtGui), ui, cli, app.
# Besides: the measurement core (engine, analysis, formats) and the layers
# below it use no platform widget and include no QtGui or QtWidgets header
# (the plain <QWidget> form does not compile there anyway); the simulator
# (sim) uses protocol, numeric and the platform core, and only the front ends
# that start a built-in instrument (cli, app) include it; the test doubles
# (tests/support) use the platform and nothing in src/ or sim/ includes them;
# only the main window's page object (tests/support/mainwindowdriver.*) uses
# the layers up to ui, to build the window over those doubles.
# And the front ends (plot, ui, cli, app) never reach into the engine's
# decoder (its fields, raw parts, range or drive, or the session's decoder()):
# what a sweep measured comes to them as values, not as the decoder's state.
# Usage: tools/check-layers.sh [ROOT]   (default: the source tree of this script)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

ORDER=(protocol numeric platform platform_widgets engine analysis formats control link plot report ui cli app)
declare -A RANK
for i in "${!ORDER[@]}"; do RANK[${ORDER[$i]}]=$i; done

# The layer of a path relative to the root ("" when it is in none).
layer_of() {
  case "$1" in
    src/platform/boxes*|src/platform/boxbuttons.h|src/platform/qtboxservice*|src/platform/windoworder.h|src/platform/qtwindoworder*)
      echo platform_widgets ;;
    src/*/*) local d=${1#src/}; echo "${d%%/*}" ;;
    sim/*) echo sim ;;
    tests/support/mainwindowdriver.*) echo support_ui ;;
    tests/support/*) echo support ;;
    *) echo "" ;;
  esac
}

# Whether layer $1 may include a header of layer $2.
allowed() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  case "$from" in
    sim) [[ $to =~ ^(protocol|numeric|platform)$ ]]; return ;;
    support) [[ $to =~ ^(protocol|numeric|platform|platform_widgets)$ ]]; return ;;
    support_ui) [ "$to" = support ] || { [ -n "${RANK[$to]:-}" ] && ((RANK[$to] <= RANK[ui])); }; return ;;
  esac
  case "$to" in
    sim) [[ $from =~ ^(cli|app)$ ]]; return ;;
    support|support_ui) return 1 ;;
  esac
  [ -n "${RANK[$to]:-}" ] || return 1
  if [[ $from =~ ^(engine|analysis|formats|control)$ ]] && [ "$to" = platform_widgets ]; then
    return 1
  fi
  ((RANK[$to] <= RANK[$from]))
}

bad=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  [ -n "$from" ] || continue
  [ "$from" = sim ] || [ "$from" = support ] || [ "$from" = support_ui ] || [ -n "${RANK[$from]:-}" ] || {
    echo "check-layers: $file is in no known layer" >&2; bad=1; continue; }
  while IFS= read -r header; do
    case "$header" in
      */*) case "${header%%/*}" in
             sim) target=$header ;;
             support) target=tests/$header ;;
             *) target=src/$header ;;
           esac ;;
      *) target=$(dirname "$file")/$header ;;
    esac
    to=$(layer_of "$target")
    [ -n "$to" ] || continue  # generated headers and the like
    if ! allowed "$from" "$to"; then
      echo "check-layers: $file ($from) includes \"$header\" ($to)" >&2
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if [[ $from =~ ^(protocol|numeric|platform|engine|analysis|formats|control)$ ]] \
     && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Qt(Gui|Widgets)/' "$file"; then
    echo "check-layers: $file ($from) includes a QtGui or QtWidgets header" >&2
    bad=1
  fi
done < <(find src sim tests/support -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((bad)); then
  echo "check-layers: a layer includes one it may not use (see the layers at the top of tools/check-layers.sh)" >&2
  exit 1
fi

# A line of a front end that names the decoder's type, includes its header,
# calls the session's decoder() or uses what it returned: the front ends read
# a sweep's points from the model, never from the decoder.
DECODER_USE='DeviceFrameDecoder|DecoderFields|DecoderHost|engine/deviceframedecoder\.h|\bdecoder\(\)|\bdecoder[[:space:]]*(\.|->)'
while IFS= read -r file; do
  if grep -qE "$DECODER_USE" "$file"; then
    echo "check-layers: $file reaches into the engine's decoder:" >&2
    grep -nE "$DECODER_USE" "$file" | sed 's/^/  /' >&2
    bad=1
  fi
done < <(find src/plot src/report src/ui src/cli src/app -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if ((bad)); then
  echo "check-layers: no front end may read the engine's decoder beyond the uses listed (DECODER_USE in tools/check-layers.sh)" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer, and no front end reads the decoder"
