#!/usr/bin/env bash
# scripts/deps.sh on a machine of commands that stand in for the system's: who the user is, which
# packages are there, whether sudo exists and lets the user in, what apt-get is asked. Where root
# cannot be had, it must name the command an administrator runs, with what is missing; where it
# can, apt-get runs with its progress showing.
# usage: deps_test.sh SOURCE_DIR
set -euo pipefail
deps="$1/scripts/deps.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
real_bash=$(command -v bash) real_grep=$(command -v grep)

failures=0
fail() { echo "FAIL ($name): $*"; failures=$((failures + 1)); }

# A folder of commands for one case. uid: what id -u says; sudo: none | refuses | lets in;
# missing: the packages dpkg-query does not find; locale: the locales that exist.
machine() {  # folder uid sudo missing locales
  local bin=$1/bin
  mkdir -p "$bin"
  ln -s "$real_bash" "$bin/bash"
  ln -s "$real_grep" "$bin/grep"
  printf '#!%s\necho %s\n' "$real_bash" "$2" >"$bin/id"
  printf '#!%s\nfor p in %s; do [ "${@: -1}" = "$p" ] && exit 1; done\necho "install ok installed"\n' \
    "$real_bash" "$4" >"$bin/dpkg-query"
  printf '#!%s\nprintf "%%s\\n" %s\n' "$real_bash" "$5" >"$bin/locale"
  printf '#!%s\necho "$*" >>"%s/apt-get.log"\n' "$real_bash" "$1" >"$bin/apt-get"
  printf '#!%s\necho "$*" >>"%s/localedef.log"\n' "$real_bash" "$1" >"$bin/localedef"
  case $3 in
    none) ;;
    refuses) printf '#!%s\necho "sudo: a password is required" >&2; exit 1\n' "$real_bash" >"$bin/sudo" ;;
    lets-in) printf '#!%s\n[ "$1" = -v ] && exit 0\nexec "$@"\n' "$real_bash" >"$bin/sudo" ;;
  esac
  chmod +x "$bin"/*
}

# name | id -u | sudo | missing packages | locales | exit | what the output must hold (a
# line with every word, in order; "-" for none) | what apt-get install must be asked ("-": never)
cases=(
  "no sudo|1000|none|xvfb strace|C it_IT.utf8|fail|apt-get install xvfb strace|-"
  "sudo refuses|1000|refuses|xvfb strace|C it_IT.utf8|fail|apt-get install xvfb strace|-"
  "sudo refuses the locale|1000|refuses||C|fail|localedef it_IT.UTF-8|-"
  "sudo lets in|1000|lets-in|xvfb|C it_IT.utf8|ok|-|install xvfb"
  "root|0|none|xvfb strace|C it_IT.utf8|ok|-|install xvfb strace"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name uid sudo missing locales outcome said asked <<<"$c"
  here="$tmp/${name// /_}"
  machine "$here" "$uid" "$sudo" "$missing" "$locales"
  status=0
  PATH="$here/bin" "$real_bash" "$deps" test </dev/null >"$here/out" 2>&1 || status=$?
  if [ "$outcome" = ok ] && [ "$status" -ne 0 ]; then fail "ended with $status"; fi
  if [ "$outcome" = fail ] && [ "$status" -eq 0 ]; then fail "ended with 0"; fi
  if [ "$said" != - ]; then
    pattern=$(sed 's/ /\\b.*\\b/g' <<<"$said")
    "$real_grep" -q "\\b$pattern\\b" "$here/out" || fail "no line with \"$said\""
  fi
  if [ "$sudo" = refuses ]; then
    "$real_grep" -q 'sudo: a password is required' "$here/out" || fail "sudo's own error is not shown"
  fi
  install_line=$("$real_grep" -hE '(^| )install ' "$here/apt-get.log" 2>/dev/null || true)
  if [ "$asked" = - ]; then
    [ -z "$install_line" ] || fail "apt-get was run: $install_line"
  else
    pattern=$(sed 's/ /\\b.*\\b/g' <<<"$asked")
    "$real_grep" -q "\\b$pattern\\b" <<<"$install_line" || fail "apt-get was asked \"$install_line\""
    # Its progress shows while it downloads: no quiet option.
    if "$real_grep" -qE '(^| )-q+( |$)|--quiet' <<<"$install_line"; then
      fail "apt-get install runs quiet: $install_line"
    fi
  fi
  if [ "$failures" -gt 0 ]; then cat "$here/out"; fi
done

[ "$failures" -eq 0 ] || exit 1
echo "deps.sh names the administrator's command where it cannot get root"
