#!/usr/bin/env bash
# Installs the program into a temporary prefix and starts its desktop entry's command as a desktop
# launcher does: in "/", with a home of its own. A plugin loaded by Qt sets a password and saves
# the network-code table; veltr.net and data.net must land in the user's data folder, and the
# settings file in the user's configuration folder. Started from a shell, the program keeps the
# current folder.
# usage: installed_entry_test.sh CMAKE BUILD_DIR PLUGIN_DIR
set -euo pipefail
cmake_command=$1 build=$2 plugins=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A prefix with a blank in its name, where some folders are there already, empty, as a home's are.
home="$tmp/home dir"
prefix="$home/.local"
mkdir -p "$prefix/share/icons"
before=$(cd "$home" && find . | sort)
"$cmake_command" --install "$build" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/veltranis-configuratore.desktop"
[ -f "$entry" ] || { echo "no desktop entry at $entry"; exit 1; }
"$here/validate_entry_test.sh" "$entry" || { echo "the installed entry does not validate"; exit 1; }
# The Exec line split as a launcher splits it: string escapes first, then the quoting of its
# arguments; field codes (%f, %U, ...) dropped, %% a percent sign.
mapfile -d '' words < <(/usr/bin/python3 - "$entry" <<'PY'
import re, sys
value = next(l[5:] for l in open(sys.argv[1]).read().split("\n") if l.startswith("Exec="))
value = re.sub(r"\\(.)", lambda m: {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(m[1], m[1]), value)
words, word, quoted, i, started = [], "", False, 0, False
while i < len(value):
    ch = value[i]
    if quoted:
        if ch == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
            i += 1; word += value[i]
        elif ch == '"':
            quoted = False
        else:
            word += ch
    elif ch == '"':
        quoted = started = True
    elif ch in " \t":
        if started: words.append(word)
        word, started = "", False
    else:
        word += ch; started = True
    i += 1
if started: words.append(word)
out = []
for w in words:
    if re.fullmatch(r"%[a-zA-Z]", w): continue
    out.append(w.replace("%%", "%"))
sys.stdout.write("".join(w + "\0" for w in out))
PY
)
[ "${#words[@]}" -gt 0 ] || { echo "no command in $entry"; exit 1; }
case ${words[0]} in
  /*) ;;
  *) echo "the entry names ${words[0]}, not a path: it needs the prefix's bin on PATH"; exit 1 ;;
esac

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_files() {  # folder, what
  for f in veltr.net data.net; do
    [ -s "$1/$f" ] || fail "$2: no $f in $1"
  done
}

# Runs the program in folder $1 with HOME=$2 and the rest as environment, driven to its end, as
# a desktop starts it before the next login: the prefix's bin is not on PATH.
run() {
  local start=$1 home=$2; shift 2
  mkdir -p "$home"
  (cd "$start" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@" \
      QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" \
      QT_QPA_GENERIC_PLUGINS=vlt_desktop_driver timeout 120 "${words[@]}") >"$tmp/out" 2>&1 ||
    { fail "the program in $start ended with $?"; cat "$tmp/out"; }
}

for f in veltr.net data.net; do
  [ ! -e "/$f" ] || { echo "/$f exists already: cannot tell where the program writes"; exit 1; }
done

# From the desktop, without XDG_DATA_HOME: ~/.local/share/veltranis, made when missing.
run / "$tmp/home1"
expect_files "$tmp/home1/.local/share/veltranis" "desktop entry"
settings="$tmp/home1/.config/Dalventico/configuratore.ini"
grep -qx 'com1=/dev/ttyUSB0' "$settings" 2>/dev/null || fail "no settings file with the defaults at $settings"

# From the desktop, with XDG_DATA_HOME.
run / "$tmp/home2" XDG_DATA_HOME="$tmp/data"
expect_files "$tmp/data/veltranis" "desktop entry with XDG_DATA_HOME"
[ ! -e "$tmp/home2/.local/share/veltranis" ] || fail "XDG_DATA_HOME was not followed"

# A relative XDG_DATA_HOME is no place: the standard one stands.
run / "$tmp/home4" XDG_DATA_HOME=relative/data
expect_files "$tmp/home4/.local/share/veltranis" "desktop entry with a relative XDG_DATA_HOME"

for f in veltr.net data.net; do
  if [ -e "/$f" ]; then fail "the program wrote /$f"; rm -f "/$f"; fi
done

# From a shell: the current folder, whatever the data folder.
mkdir -p "$tmp/work"
words=("$prefix/bin/veltranis-configuratore")
run "$tmp/work" "$tmp/home3"
expect_files "$tmp/work" "started from a shell"
[ ! -e "$tmp/home3/.local/share/veltranis" ] || fail "started from a shell, the data folder was used"

# The uninstall of the README takes away what the install brought, the folders it made too, and
# leaves the prefix as it was.
xargs -d '\n' rm -f -- <"$build/install_manifest.txt"
xargs -r -d '\n' rmdir --ignore-fail-on-non-empty -- <"$build/install_folders.txt"
after=$(cd "$home" && find . | sort)
[ "$after" = "$before" ] || fail "the uninstall left the prefix changed:
$(diff <(echo "$before") <(echo "$after"))"

[ "$failures" -eq 0 ] || exit 1
echo "the desktop entry writes in the user's data folder; a shell start in its own folder"
