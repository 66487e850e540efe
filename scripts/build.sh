#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [cmake options...] [-- targets...]
# Without targets everything is built (the program, every test program and the benchmarks).
# Configure's own output, its warnings among them, is shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  options+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}"
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
