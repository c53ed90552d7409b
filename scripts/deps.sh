#!/usr/bin/env bash
# Installs on Debian 12 what building and running the program need, or with "test" also what the
# tests need (and the Italian locale they run under once more); through sudo when not root.
# Installs only what is missing, so a second run is quick.
#
#   scripts/deps.sh [run|test]      (default: run)
set -euo pipefail

# Building, and running what was built. Without the Liberation fonts the captions are clipped;
# Qt's translations let its file dialogs and standard buttons speak the desktop's language.
run_packages=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev libxcb1-dev qt6-qpa-plugins
  fonts-liberation qt6-translations-l10n
)
# The tests: GoogleTest, clang and its sanitizer and fuzzer runtime for the fuzz targets, a
# virtual X server with a session bus and the accessibility bus, the screen reader's client
# library the desktop test listens with, the desktop entry's validator, the locales, strace for
# the check that a save reaches the disk, git for the duplicate check; two window managers
# (xfwm4, openbox) and xdotool, which clicks through the X server as a hand does.
test_packages=(
  libgtest-dev googletest
  clang libclang-rt-14-dev
  xvfb xauth
  dbus-bin dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  xfwm4 openbox xdotool
  desktop-file-utils
  locales
  strace
  git
)

case "${1:-run}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Runs a command as root: directly when root, else through sudo. Where root cannot be had (no
# sudo, or sudo refuses: no rights, no password, no terminal) it says what an administrator must
# run instead, and ends.
as_root() {  # what-for command...
  local what=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
    return
  fi
  local why
  if ! command -v sudo >/dev/null 2>&1; then
    why="sudo is not installed"
  elif sudo -v; then
    sudo "$@"
    return
  else
    why="sudo did not let this user in"
  fi
  {
    echo "deps.sh: $what needs root, and $why. An administrator must run, as root:"
    echo "  $admin_command"
    echo "then run $0 again."
  } >&2
  exit 1
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  admin_command="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
  as_root "installing ${missing[*]}" apt-get update -q
  # Without -q: apt-get shows its download progress.
  as_root "installing ${missing[*]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests run a second time as on an Italian desktop (decimal comma), so that locale must exist.
if [ "${1:-run}" = test ]; then
  has_italian() { locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; }
  if ! has_italian; then
    echo "Generating the locale it_IT.UTF-8"
    admin_command="localedef -i it_IT -c -f UTF-8 it_IT.UTF-8"
    as_root "generating the locale it_IT.UTF-8" localedef -i it_IT -c -f UTF-8 it_IT.UTF-8 || true
    has_italian || { echo "deps.sh: could not generate it_IT.UTF-8" >&2; exit 1; }
  fi
fi
