#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them side by side for a fixed time (seconds each,
# default 30) from their seed corpus. The inputs kept in fuzz/regressions/<target>/ are replayed
# first, every time. Any finding (crash, sanitizer report, hang over 5 s, out of memory) fails the
# script; its input goes to build/fuzz/artifacts/<target>/.
#   fuzz/run.sh 600      # ten minutes each
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="$here/build/fuzz"
CXX="${CXX:-clang++}" cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVLT_WITH_QT=OFF -DVLT_TESTS=OFF -DVLT_FUZZ=ON >/dev/null
cmake --build "$build" --target vlt_fuzz_all -j "$(nproc)"

targets=()
for bin in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$bin")"); done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }

# Replay: each kept input runs once; a non-zero status is a regression.
for name in "${targets[@]}"; do
  regressions="$here/fuzz/regressions/$name"
  [ -d "$regressions" ] || continue
  mapfile -t inputs < <(find "$regressions" -type f ! -name '.*' | sort)
  [ "${#inputs[@]}" -gt 0 ] || continue
  if ! "$build/fuzz/$name" -timeout=5 -rss_limit_mb=2048 "${inputs[@]}" >"$build/$name.replay.log" 2>&1
  then
    tail -n 40 "$build/$name.replay.log" >&2
    echo "fuzz/run.sh: a kept input of $name fails again (log: $build/$name.replay.log)" >&2
    exit 1
  fi
  echo "== $name: ${#inputs[@]} kept inputs replayed"
done

# Fuzzing: one background job per target, each status taken from its own wait, not through a pipe.
pids=()
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$here/fuzz/corpus/$name" \
    >"$build/$name.log" 2>&1 &
  pids+=("$!")
done
echo "== fuzzing ${targets[*]} for ${seconds}s"

failed=0
for i in "${!targets[@]}"; do
  name="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  runs="$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$build/$name.log" | grep -Eo '[0-9]+$' || true)"
  if [ "$status" -ne 0 ]; then
    failed=1
    grep -E 'ERROR|SUMMARY|runtime error|property broken|Test unit written' "$build/$name.log" >&2 || true
    echo "fuzz/run.sh: $name found a problem (status $status, log: $build/$name.log)" >&2
    echo "  keep the input in fuzz/regressions/$name/ once it is fixed" >&2
  else
    echo "== $name: ${runs:-?} runs, no finding"
  fi
done
exit "$failed"
