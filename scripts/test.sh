#!/usr/bin/env bash
# Builds and runs every test: the normal build (the desktop program's gui tests included; each
# starts an Xvfb of its own when DISPLAY is unset), then the library tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded base tests under ThreadSanitizer, and
# the fuzz targets. With LUMO_TEST_FREE_DISK=1 (as CI runs it) each build tree is removed once its
# tests have passed, so that the disk holds one tree at a time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
free_tree() {
  if [ "${LUMO_TEST_FREE_DISK:-0}" = 1 ]; then
    rm -rf "$1"
  fi
}
"$root/scripts/install-deps.sh"

# The tracked sources keep the repository's format.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

jobs=$(nproc)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_WERROR=ON
(cd "$root/build" && env -u DISPLAY ctest --output-on-failure -j "$jobs" -L '^unit$')

# The tests that draw (labels gl and gui) get an X server of their own: Xvfb picks a free display
# and reports its number, on a 24-bit screen with GLX, drawn by Mesa's software renderer. It never
# resets (an X server resets when its last client leaves, and a test that connects meanwhile is
# refused), and it is stopped by its process id however the script ends.
xvfb_pid=""
display_file=$(mktemp)
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  rm -f "$display_file"
}
trap stop_xvfb EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
display=$(head -n 1 "$display_file")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
(cd "$root/build" && DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
  ctest --output-on-failure -j "$jobs" -LE '^unit$')
stop_xvfb
free_tree "$root/build"

"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=ON -DLUMO_BENCHMARKS=OFF \
  -DLUMO_WERROR=ON
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" -L unit)
free_tree "$root/build-asan"

# The threaded tests of the base library under ThreadSanitizer, each repeated, so that a race that shows
# in some runs only still fails the command. Each file's program of its own holds its tests alone.
threaded=(Base_CriticalSectionTest_Only Base_ReferencedObjectTest_Only Base_ThreadTest_Only
  Base_MultiThreadCheckTest_Only Base_ThreadMemoryTest_Only Base_PoolMemoryTest_Only Base_BaseSystemTest_Only)
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE_THREAD=ON \
  -DLUMO_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-tsan" --parallel "$jobs" --target "${threaded[@]}"
for test in "${threaded[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$root/build-tsan/Tests/$test" --gtest_repeat=5 --gtest_brief=1
done
free_tree "$root/build-tsan"

# Short bounded fuzzing of the parsers of outside input: every seed and stored crash input once, then
# a few minutes of mutation in all (LUMO_FUZZ_SECONDS per target when set).
"$root/scripts/fuzz.sh" ${LUMO_FUZZ_SECONDS:+"$LUMO_FUZZ_SECONDS"}
