#!/usr/bin/env bash
# The program's libraries define nothing of the test support: no simulated unit or port, no
# virtual clock. Arguments: nm, then the program's static libraries.
set -euo pipefail
nm="$1"
shift
[ $# -gt 0 ] || { echo "no library to check"; exit 1; }
status=0
for lib in "$@"; do
  found="$("$nm" -C --defined-only "$lib" | grep -E 'vlt::link::sim::|vlt::VirtualClock' | head -n 5 || true)"
  if [ -n "$found" ]; then
    echo "$lib defines:"
    echo "$found"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "none of the test support in: $*"
exit "$status"
