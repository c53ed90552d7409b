#!/usr/bin/env bash
# The launcher's path as the installed desktop entry's Exec writes it: bare where no character of
# it is reserved, else in double quotes with \ " ` $ escaped; % doubled; then every backslash
# doubled once more, as in every string value of an entry.
# usage: exec_argument_test.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake_command=$1 script="$2/tests/scripts/exec_argument.cmake"
failures=0
# path | the Exec value, as the file holds it
cases=(
  '/usr/local/bin/l|/usr/local/bin/l'
  '/home/anna/.local/bin/l|/home/anna/.local/bin/l'
  '/home/anna rossi/bin/l|"/home/anna rossi/bin/l"'
  '/opt/100%/l|/opt/100%%/l'
  '/opt/100% a/l|"/opt/100%% a/l"'
  "/opt/it's/l|\"/opt/it's/l\""
  '/opt/$HOME/l|"/opt/\\$HOME/l"'
  '/opt/a"b/l|"/opt/a\\"b/l"'
  '/opt/a`b/l|"/opt/a\\`b/l"'
  '/opt/a\b/l|"/opt/a\\\\b/l"'
  '/opt/~x/l|"/opt/~x/l"'
  '/opt/a#b(c)/l|"/opt/a#b(c)/l"'
  '/opt/a=b,c+d@e/l|/opt/a=b,c+d@e/l'
)
for c in "${cases[@]}"; do
  path=${c%%|*} want=${c#*|}
  got=$("$cmake_command" "-Dpath=$path" -P "$script")
  if [ "$got" != "$want" ]; then
    echo "FAIL: $path gives $got, not $want"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "every path is one argument of the entry's command"
