#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them all, then prints a summary of the figures. The
# start-up benchmark runs twice: on the offscreen platform and on an X server (Xvfb, through
# xvfb-run). About ten minutes, most of it the 10 s windows of idle and waiting.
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
echo "== start-up, memory, idle, connect, offscreen: $build/bench/app_bench $reps"
"$build/bench/app_bench" "$reps" | tee -a "$log"
echo
if command -v xvfb-run >/dev/null; then
  echo "== start-up, memory, idle, connect, on Xvfb: xvfb-run $build/bench/app_bench $reps"
  # A screen of its own for the run, 24-bit as a desktop's; no window manager.
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb \
    "$build/bench/app_bench" "$reps" | tee -a "$log"
else
  echo "== no xvfb-run (apt-get install xvfb): the start-up benchmark ran offscreen only"
fi
echo
echo "== waits: $build/bench/link_wait_bench"
"$build/bench/link_wait_bench" | tee -a "$log"

# The machine-readable lines (KEY name=value ...) of both programs, side by side.
field() { sed -n "s/^$1 .*\b$2=\([^ ]*\).*/\1/p" "$log" | head -n 1; }
# The same for one platform's run of app_bench.
on() { sed -n "s/^$2 platform=$1 .*\b$3=\([^ ]*\).*/\1/p" "$log" | head -n 1; }
wait_field() { sed -n "s/^WAIT $1 .*\b$2=\([^ ]*\).*/\1/p" "$log"; }
echo
echo "== summary"
for p in offscreen xcb; do
  [ -n "$(on "$p" START ratio)" ] || continue
  printf '%s: splash drawn %s ms, plain window (%s widgets, same classes: %s) %s ms: ratio %s\n' \
    "$p" "$(on "$p" START splash_ms)" "$(on "$p" START plain_widgets)" "$(on "$p" START same_classes)" \
    "$(on "$p" START plain_ms)" "$(on "$p" START splash_ratio)"
  printf '%s: main window drawn, "OK" %s ms after the splash: splash + %s ms after the click = %s ms: ratio %s\n' \
    "$p" "$(on "$p" START click_ms)" "$(on "$p" START after_click_ms)" "$(on "$p" START felt_ms)" \
    "$(on "$p" START felt_ratio)"
  printf '%s: main window drawn, "OK" the moment the splash is drawn: %s ms: ratio %s\n' \
    "$p" "$(on "$p" START shown_ms)" "$(on "$p" START ratio)"
  printf '%s: peak memory %s MiB after start-up, %s MiB after a connect, plain window %s MiB: ratios %s, %s\n' \
    "$p" "$(on "$p" MEMORY start_mib)" "$(on "$p" MEMORY connect_mib)" "$(on "$p" MEMORY plain_mib)" \
    "$(on "$p" MEMORY ratio_start)" "$(on "$p" MEMORY ratio_connect)"
  printf '%s: CPU over 10 s idle (median of 5): %s %% of a core not connected (worst %s %%), %s %% connected, plain window %s %%, plain window blinking its state label %s %% (ratio %s)\n' \
    "$p" "$(on "$p" IDLE off_pct)" "$(on "$p" IDLE off_max_pct)" "$(on "$p" IDLE on_pct)" "$(on "$p" IDLE plain_pct)" \
    "$(on "$p" IDLE blink_pct)" "$(on "$p" IDLE off_ratio)"
  printf '%s: connect to "connessa": %s ms, protocol minimum %s ms, difference %s ms (%s ms of it the quiet time after the record)\n' \
    "$p" "$(on "$p" CONNECT median_ms)" "$(on "$p" CONNECT minimum_ms)" "$(on "$p" CONNECT difference_ms)" \
    "$(on "$p" CONNECT settle_ms)"
done
for w in identification record keep-alive programming; do
  printf 'CPU over 10 s, %-15s %8s ms blocking, %8s ms busy-poll: ratio %s\n' "$w wait:" \
    "$(wait_field "$w" blocking_cpu_ms)" "$(wait_field "$w" busy_cpu_ms)" "$(wait_field "$w" ratio)"
done
printf 'connect phases (core link): first code %s ms, identification %s ms, record %s ms, quiet time %s ms\n' \
  "$(field PHASE to_code)" "$(field PHASE to_ident)" "$(field PHASE to_last_byte)" "$(field PHASE settle)"
