#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all, then prints a summary of the figures.
# About three minutes, most of it the 10 s windows of the wait benchmark.
#
#   scripts/bench.sh [BUILD_DIR] [REPETITIONS]    defaults: build-bench, 7 start-ups of each kind
#
# Warnings do not stop this build: GCC 12 at -O3 reports a false -Wrestrict inside std::string.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
reps="${2:-7}"
export QT_QPA_PLATFORM=offscreen
runtime="$(mktemp -d)"
log="$(mktemp)"
trap 'rm -rf "$runtime" "$log"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$runtime}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLT_TESTS=OFF -DVLT_WERROR=OFF >/dev/null
cmake --build "$build" --target app_bench link_wait_bench fake_peripheral >/dev/null

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(uname -sr)"
echo
echo "== start-up, memory, connect: $build/bench/app_bench $reps"
"$build/bench/app_bench" "$reps" | tee -a "$log"
echo
echo "== waits: $build/bench/link_wait_bench"
"$build/bench/link_wait_bench" | tee -a "$log"

# The machine-readable lines (KEY name=value ...) of both programs, side by side.
field() { sed -n "s/^$1 .*\b$2=\([^ ]*\).*/\1/p" "$log" | head -n 1; }
wait_field() { sed -n "s/^WAIT $1 .*\b$2=\([^ ]*\).*/\1/p" "$log"; }
echo
echo "== summary"
printf 'start-up to main window drawn: %s ms, plain window with %s widgets %s ms: ratio %s (splash: %s)\n' \
  "$(field START shown_ms)" "$(field START widgets)" "$(field START plain_ms)" "$(field START ratio)" \
  "$(field START splash_ratio)"
printf 'peak memory: %s MiB after start-up, %s MiB after a connect, plain window %s MiB: ratios %s, %s\n' \
  "$(field MEMORY start_mib)" "$(field MEMORY connect_mib)" "$(field MEMORY plain_mib)" \
  "$(field MEMORY ratio_start)" "$(field MEMORY ratio_connect)"
for w in identification record keep-alive programming; do
  printf 'CPU over 10 s, %-15s %8s ms blocking, %8s ms busy-poll: ratio %s\n' "$w wait:" \
    "$(wait_field "$w" blocking_cpu_ms)" "$(wait_field "$w" busy_cpu_ms)" "$(wait_field "$w" ratio)"
done
printf 'connect to "connessa": %s ms, protocol minimum %s ms, difference %s ms (%s ms of it the quiet time after the record)\n' \
  "$(field CONNECT median_ms)" "$(field CONNECT minimum_ms)" "$(field CONNECT difference_ms)" \
  "$(field CONNECT settle_ms)"
printf 'connect phases (core link): first code %s ms, identification %s ms, record %s ms, quiet time %s ms\n' \
  "$(field PHASE to_code)" "$(field PHASE to_ident)" "$(field PHASE to_last_byte)" "$(field PHASE settle)"
