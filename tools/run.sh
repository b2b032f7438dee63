#!/usr/bin/env bash
# Sets everything up, prepares the run folder and starts the programs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
ROOT=$(pwd)
RUN=${RUN_DIR:-$ROOT/run}
BUILD=$ROOT/${BUILD_DIR:-build}
mkdir -p "$RUN/orvane"
for f in no_file.png process.png; do
  [ -f "$RUN/orvane/$f" ] || cp "assets/$f" "$RUN/orvane/$f"
done
# The recorder works in its own folder: Create.txt (signal level, f1, f2) and
# Header.txt (line 1 the image name prefix, then five header texts). Its images go to
# run/tarnek/images/AB<YYMMDDhhmm>.png, where the workbench's live mode picks them up.
# Existing files are the user's and stay as they are.
mkdir -p "$RUN/tarnek/images"
[ -f "$RUN/tarnek/Create.txt" ] || printf '15\r\n1000\r\n800\r\n' >"$RUN/tarnek/Create.txt"
[ -f "$RUN/tarnek/Header.txt" ] ||
  printf 'images/AB\r\nStation AB\r\nReceiver\r\nAntenna\r\nFrequency\r\nLocation\r\n' >"$RUN/tarnek/Header.txt"
# Each program works in its program folder, which is its current folder.
(cd "$RUN/orvane" && exec "$BUILD/workbench/Orvane") &
(cd "$RUN/tarnek" && exec "$BUILD/recorder/Tarnek100f") &
wait
