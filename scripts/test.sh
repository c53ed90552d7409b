#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once plain (under the C locale, then again
# under it_IT.UTF-8), once under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets for a short fixed time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" test
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" -G Ninja -DVLT_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  LC_ALL=C ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

run_suite "$here/build/test" -DCMAKE_BUILD_TYPE=Debug
# Again as on an Italian desktop, where the C library writes numbers with a decimal comma.
LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 ctest --test-dir "$here/build/test" --output-on-failure -j "$jobs" --timeout 300
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
  run_suite "$here/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLT_SANITIZE=ON
)

if [ -x "$here/fuzz/run.sh" ]; then
  "$here/fuzz/run.sh" "${FUZZ_SECONDS:-30}"
fi
echo "All tests passed."
