#!/usr/bin/env bash
# Sets everything up, builds and runs every test; fails when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 600
