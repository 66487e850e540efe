#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time.
# fuzz.sh [seconds per target]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
# A fixed seed keeps the test command repeatable; set LUMO_FUZZ_SEED=0 for a fresh one each run.
seed=${LUMO_FUZZ_SEED:-1}
dir="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_FUZZ=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target fuzz_all
shopt -s nullglob
status=0
for exe in "$dir"/Tests/Fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/Tests/Fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=""
  echo "fuzzing $name for ${seconds}s"
  if ! "$exe" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" $seeds >"$dir/$name.log" 2>&1; then
    echo "$name found a crash:"; tail -n 40 "$dir/$name.log"; status=1
  fi
done
exit $status
