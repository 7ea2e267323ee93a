#!/usr/bin/env bash
# Starts the game from a release build on the demo data. Without a display it
# starts the game under Xvfb and says so.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/game/Brindlemoor"
"$root/tools/make-demo-data.sh" "$build"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "run: no display; starting the game under Xvfb (xvfb-run, 1280x1024). End it with Ctrl-C."
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$exe" "$root/build/Data"
fi
echo "run: starting the game (full screen unless $build/game/windowmode holds 0). End it with Ctrl-C."
exec "$exe" "$root/build/Data"
