#!/usr/bin/env bash
# Builds the program and the test debug server (nothing of the tests: scripts/test.sh builds those)
# and starts the program. With --demo first, the test debug server plays its demonstration in the
# background and the viewer, which connects to localhost:25001 by default, shows it; the server is
# stopped when the viewer exits. Other arguments go to the viewer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- Lumoscope lumo-test-server
app="$root/build/App/Lumoscope"
if [ "$demo" -eq 0 ]; then
  exec "$app" "$@"
fi
"$root/build/Tools/lumo-test-server" --demo &
server=$!
stop_server() { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
trap stop_server EXIT
"$app" "$@"
