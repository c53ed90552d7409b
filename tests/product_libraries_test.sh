#!/usr/bin/env bash
# The program's libraries define nothing of the test support: no name that a library built from
# test_support/ defines. Arguments: nm, the test-support libraries, "--", then the program's
# static libraries.
set -euo pipefail
nm="$1"
shift
support=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  support+=("$1")
  shift
done
[ $# -gt 0 ] && shift
[ ${#support[@]} -gt 0 ] || { echo "no test-support library given"; exit 1; }
[ $# -gt 0 ] || { echo "no library to check"; exit 1; }

# Every symbol a library defines for others (weak ones, inline functions and templates that any
# library may hold a copy of, aside), mangled, one a line.
strong() {
  "$nm" --defined-only --format=posix "$@" 2>/dev/null |
    awk 'NF >= 2 && $2 ~ /^[TDBR]$/ { print $1 }' | sort -u
}

names="$(strong "${support[@]}")"
[ -n "$names" ] || { echo "the test-support libraries define nothing: ${support[*]}"; exit 1; }
status=0
for lib in "$@"; do
  found="$(comm -12 <(echo "$names") <(strong "$lib") | head -n 5 | c++filt || true)"
  if [ -n "$found" ]; then
    echo "$lib defines:"
    echo "$found"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "none of the $(echo "$names" | wc -l) names of the test support in: $*"
exit "$status"
