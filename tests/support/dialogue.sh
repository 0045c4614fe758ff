# shellcheck shell=bash
# The dialogue's texts for the tests written in shell, read from src/dialogue.h, the
# one place they are written; sourced, never run.
#
#   source tests/support/dialogue.sh
#   dialogue_line DIALOGUE_FAREWELL     # Faliminderit!
#   dialogue_pattern DIALOGUE_QUESTION  # ^A doni me vazhdu\? \[0=Yes\]\[1=No\]$

dialogue_header="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/src/dialogue.h"

# A text as the screen shows it: the last line of it, without its line end.
#   dialogue_line NAME
dialogue_line() {
  local text
  text=$(sed -n "s/^#define $1 \"\\(.*\\)\"\$/\\1/p" "$dialogue_header")
  [ -n "$text" ] || { echo "dialogue.sh: no text $1 in $dialogue_header" >&2; return 1; }
  text=${text%\\n}
  printf '%s\n' "${text##*\\n}"
}

# That line as an extended regular expression matching a whole line of the screen.
#   dialogue_pattern NAME
dialogue_pattern() {
  local line
  line=$(dialogue_line "$1") || return 1
  printf '^%s$\n' "$(sed 's/[][\.*^$?+(){}|/]/\\&/g' <<<"$line")"
}
