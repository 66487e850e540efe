#!/usr/bin/env bash
# Builds everything and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
app="$root/build/App/Lumoscope"
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "The libraries are built; the desktop program itself is not built yet."
