#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without an error, a warning or a hint.
set -euo pipefail
out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; exit 1; }
