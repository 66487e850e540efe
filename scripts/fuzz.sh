#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer, no
# recovery) and runs them.
#
#   fuzz.sh [SECONDS]       every committed corpus input and stored crash input once, then a mutation
#                           run of SECONDS per target (default: 480 s split over the targets) with a
#                           fresh seed that the log prints; targets run side by side on half the cores.
#   fuzz.sh --long MINUTES  each target in turn for MINUTES over every core (-fork; LUMO_FUZZ_JOBS
#                           processes instead, to leave cores free), keeping the grown corpus in
#                           build-fuzz/corpus/<Target>; prints coverage and speed at the end.
#
# Every sanitizer report, crash, leak, timeout (LUMO_FUZZ_TIMEOUT seconds per input, 10 by default) or
# memory blow-up fails the run. Crash inputs go to build-fuzz/artifacts/<Target>/; they are replayed at
# the start of every later run until fixed. LUMO_FUZZ_SEED repeats a run's mutations.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-fuzz"
mode=short
seconds=""
minutes=""
case "${1:-}" in
--long)
  mode=long
  minutes=${2:?"--long needs the minutes per target"}
  ;;
"") ;;
*) seconds=$1 ;;
esac
timeout=${LUMO_FUZZ_TIMEOUT:-10}
seed=${LUMO_FUZZ_SEED:-$(($(od -An -N4 -tu4 /dev/urandom) % 2147483646 + 1))}

# UBSan's reports end the process like ASan's do; no report is only printed.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_FUZZ=ON \
  "${launcher[@]}" >/dev/null
cmake --build "$dir" --parallel "${LUMO_BUILD_JOBS:-$(nproc)}" --target fuzz_all fuzz_planted

common=(-timeout="$timeout" -rss_limit_mb=2048 -malloc_limit_mb=2048)

# The committed seeds, the committed crash inputs and the crash inputs of earlier runs of a target.
replay_inputs() {
  local target=$1
  # -H: a target may share its seeds with the tests through a link to their fixtures.
  find -H "$root/Tests/Fuzz/corpus/$target" "$root/Tests/Fuzz/crashes/$target" "$dir/artifacts/$target" \
    -maxdepth 1 -type f 2>/dev/null | sort
}

# Runs every replay input of a target once; the log goes to $dir/logs/<Target>.replay.log.
replay() {
  local exe=$1 target=$2 log="$dir/logs/$2.replay.log"
  local inputs
  mapfile -t inputs < <(replay_inputs "$target")
  : >"$log"
  [ "${#inputs[@]}" -gt 0 ] || return 0
  # Artifacts of this replay go elsewhere, so that a stored crash input does not copy itself.
  "$exe" "${common[@]}" -artifact_prefix="$dir/replay-artifacts/$target-" "${inputs[@]}" >"$log" 2>&1
}

mutate() {
  local exe=$1 target=$2 log="$dir/logs/$2.log"
  local scratch="$dir/scratch-corpus/$target"
  rm -rf "$scratch"
  mkdir -p "$scratch" "$dir/artifacts/$target"
  local seeds=()
  [ -d "$root/Tests/Fuzz/corpus/$target" ] && seeds=("$root/Tests/Fuzz/corpus/$target")
  "$exe" "${common[@]}" -seed="$seed" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$target/" "$scratch" "${seeds[@]}" >"$log" 2>&1
}

# One line of speed per run: executions, seconds, executions per second.
speed() {
  awk '/^stat::number_of_executed_units/ {n=$2} /^stat::average_exec_per_sec/ {r=$2}
       END {if (n != "") printf "%s inputs, %s per second\n", n, r}' "$1"
}

run_short() {
  local exe=$1 target
  target=$(basename "$exe")
  target=${target#fuzz_}
  if ! replay "$exe" "$target"; then
    echo "FAIL $target: a committed or stored input fails:"
    tail -n 40 "$dir/logs/$target.replay.log"
    return 1
  fi
  if ! mutate "$exe" "$target"; then
    echo "FAIL $target (seed $seed):"
    tail -n 40 "$dir/logs/$target.log"
    return 1
  fi
  echo "ok   $target: $(replay_inputs "$target" | wc -l) inputs replayed; mutation run $(speed "$dir/logs/$target.log")"
}

run_long() {
  local exe=$1 target corpus
  target=$(basename "$exe")
  target=${target#fuzz_}
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus" "$dir/artifacts/$target"
  local seeds=()
  [ -d "$root/Tests/Fuzz/corpus/$target" ] && seeds=("$root/Tests/Fuzz/corpus/$target")
  local forks=${LUMO_FUZZ_JOBS:-$(nproc)}
  echo "fuzzing $target for $minutes min on $forks processes"
  local status=0
  "$exe" "${common[@]}" -seed="$seed" -fork="$forks" -ignore_crashes=0 -max_total_time=$((minutes * 60)) \
    -artifact_prefix="$dir/artifacts/$target/" "$corpus" "${seeds[@]}" >"$dir/logs/$target.long.log" 2>&1 ||
    status=$?
  # The fork driver's last status line: coverage, features, corpus size, speed.
  grep -E '^#[0-9]+: cov: ' "$dir/logs/$target.long.log" | tail -n 1 || true
  if [ "$status" -ne 0 ]; then
    echo "FAIL $target (seed $seed):"
    tail -n 40 "$dir/logs/$target.long.log"
  fi
  return "$status"
}

# The run must catch what it is there to catch: a planted undefined behaviour and a planted hang each
# have to fail it, within the timeout.
self_check() {
  local target exe
  for target in PlantedUndefinedFuzz PlantedHangFuzz; do
    exe="$dir/Tests/Fuzz/Planted/fuzz_$target"
    if "$exe" "${common[@]}" -artifact_prefix="$dir/replay-artifacts/$target-" \
      "$root/Tests/Fuzz/Planted/$target.input" >"$dir/logs/$target.log" 2>&1; then
      echo "FAIL the fuzz run does not catch $target"
      return 1
    fi
  done
  grep -q "runtime error" "$dir/logs/PlantedUndefinedFuzz.log" ||
    { echo "FAIL PlantedUndefinedFuzz failed without a sanitizer report"; return 1; }
  grep -q "ERROR: libFuzzer: timeout" "$dir/logs/PlantedHangFuzz.log" ||
    { echo "FAIL PlantedHangFuzz failed without a timeout"; return 1; }
}

mkdir -p "$dir/logs" "$dir/replay-artifacts"
shopt -s nullglob
targets=()
for exe in "$dir"/Tests/Fuzz/fuzz_*; do
  [ -x "$exe" ] && targets+=("$exe")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
self_check
echo "fuzz seed $seed (LUMO_FUZZ_SEED=$seed repeats these mutations)"

status=0
if [ "$mode" = long ]; then
  for exe in "${targets[@]}"; do
    run_long "$exe" || status=1
  done
  exit $status
fi

[ -n "$seconds" ] || seconds=$((480 / ${#targets[@]} > 10 ? 480 / ${#targets[@]} : 10))
jobs=$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))
echo "${#targets[@]} targets, ${seconds}s of mutation each, $jobs at a time"
for exe in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    sleep 0.2
  done
  summary="$dir/logs/$(basename "$exe").summary"
  (
    rc=0
    run_short "$exe" >"$summary" 2>&1 || rc=$?
    echo "$rc" >"$summary.rc"
  ) &
done
wait
for exe in "${targets[@]}"; do
  summary="$dir/logs/$(basename "$exe").summary"
  cat "$summary"
  [ "$(cat "$summary.rc" 2>/dev/null)" = 0 ] || status=1
done
exit $status
