#!/bin/sh
# Screenshots of the real program for the README: the splash, the main window before and after it
# connects to the simulated peripheral, and the editor "Dati di base", written as PNG files into
# docs/.
#
#   scripts/screenshots.sh [BUILD_DIR]     (default: build; the targets are built first)
#
# The program runs offscreen and draws each window into a picture; the peripheral is the
# fake_peripheral tool on a pseudo-terminal, reached through the real serial port as "com 1".
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target vlt_screenshots fake_peripheral >/dev/null

work=$(mktemp -d)
peripheral_pid=
cleanup() {
  [ -n "$peripheral_pid" ] && kill "$peripheral_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The tool prints its terminal's path first, then serves until it is stopped.
"$build/tools/fake_peripheral" >"$work/pty" 2>"$work/peripheral.log" &
peripheral_pid=$!
tries=0
while [ ! -s "$work/pty" ]; do
  tries=$((tries + 1))
  [ "$tries" -gt 50 ] && { echo "fake_peripheral did not start" >&2; exit 1; }
  sleep 0.1
done
pty=$(head -n 1 "$work/pty")
printf '[ports]\ncom1=%s\n' "$pty" >"$work/settings.ini"
mkdir "$work/folder"

QT_QPA_PLATFORM=offscreen "$build/src/qt/vlt_screenshots" "$root/docs" "$work/folder" \
  "$work/settings.ini"
