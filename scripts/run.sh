#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the current folder
# (data.net and veltr.net are read from and written to the folder it starts in).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" run
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLT_TESTS=OFF
# Only the program: the tests, benchmarks and tools are for scripts/test.sh and scripts/bench.sh.
cmake --build "$here/build/release" --target veltranis-configuratore
exec "$here/build/release/src/qt/veltranis-configuratore" "$@"
