#!/usr/bin/env bash
# Sets everything up, prepares the run folder and starts the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
ROOT=$(pwd)
RUN=${RUN_DIR:-$ROOT/run}
mkdir -p "$RUN/orvane"
for f in no_file.png process.png; do
  [ -f "$RUN/orvane/$f" ] || cp "assets/$f" "$RUN/orvane/$f"
done
# The workbench works in its program folder, which is its current folder.
(cd "$RUN/orvane" && exec "$ROOT/${BUILD_DIR:-build}/workbench/Orvane") &
wait
