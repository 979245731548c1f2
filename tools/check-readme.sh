#!/usr/bin/env bash
# Checks that every path and command named in the README's code blocks exists:
# a word that starts with ./, build/, tools/, fuzz/, bench/, sim/, src/, tests/
# or docs/ must be a file or folder of the tree (a command's path an executable
# one), and the first word of a command line must be a command found on PATH.
# Only shell blocks are read (no language, or sh, bash, shell); a block of
# another language (```python) holds no commands.
# Run it after the build (./test.sh does).
#
#   tools/check-readme.sh [BUILD]   BUILD: the folder the README's build/test/ stands for
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}
README=README.md

# Commands the README's own Install block puts on PATH.
INSTALLED_BY_README=(network-analyser network-analyser-sim)

failed=0
complain() {
  echo "tools/check-readme.sh: $README line $1 names $2, $3" >&2
  failed=1
}

in_block=0
shell_block=0
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  if [[ $line =~ ^[[:space:]]*\`\`\`[[:space:]]*([A-Za-z0-9_+-]*) ]]; then
    in_block=$((1 - in_block))
    language=${BASH_REMATCH[1]}
    shell_block=0
    if [ "$in_block" = 1 ]; then
      case "$language" in "" | sh | bash | shell) shell_block=1 ;; esac
    fi
    continue
  fi
  [ "$in_block" = 1 ] && [ "$shell_block" = 1 ] || continue
  line=${line%%#*}   # a comment
  read -ra words <<<"$line"
  command_word=1
  for word in "${words[@]}"; do
    word=${word//\"/}
    word=${word//\'/}
    # Leading assignments (QT_QPA_PLATFORM=offscreen) are no command, and
    # sudo runs the word after it.
    if [ "$command_word" = 1 ] && { [[ $word =~ ^[A-Za-z_][A-Za-z0-9_]*= ]] || [ "$word" = sudo ]; }; then
      continue
    fi
    if [[ $word =~ ^(\./|build/|tools/|fuzz/|bench/|sim/|src/|tests/|docs/) ]]; then
      path=$word
      path=${path#./}
      case "$path" in build/test/*) path="$BUILD/${path#build/test/}" ;; build/test) path=$BUILD ;; esac
      if [ "$command_word" = 1 ]; then
        [ -x "$path" ] && [ -f "$path" ] || complain "$number" "$word" "which is no executable file ($path)"
      else
        [ -e "$path" ] || complain "$number" "$word" "which does not exist ($path)"
      fi
    elif [ "$command_word" = 1 ]; then
      [[ " ${INSTALLED_BY_README[*]} " == *" $word "* ]] || command -v "$word" >/dev/null 2>&1 \
        || complain "$number" "$word" "which is no command on PATH"
    fi
    command_word=0
  done
done <"$README"

if [ "$failed" = 1 ]; then
  echo "tools/check-readme.sh: the README and the tree disagree" >&2
  exit 1
fi
echo "tools/check-readme.sh: every path and command of the README's code blocks exists"
