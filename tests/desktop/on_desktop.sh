#!/bin/sh
# Runs a program as on a Linux desktop: an X server (Xvfb), a session bus, and on it the
# accessibility bus that screen readers listen on. The program runs on Qt's X11 platform.
#   on_desktop.sh program [arguments...]
set -eu
if [ "${VLT_ON_DESKTOP:-}" != 1 ]; then
  export VLT_ON_DESKTOP=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
# A bound no machine reaches, however loaded.
deadline=$(($(date +%s) + 60))
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
  if [ "$(date +%s)" -gt "$deadline" ]; then
    echo "on_desktop.sh: the accessibility bus did not come up" >&2
    exit 1
  fi
  sleep 0.1
done
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
