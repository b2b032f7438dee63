#!/usr/bin/env bash
# Sets everything up, builds with gcc and with clang, warnings counting as errors in the
# project's own code, and runs every test with each build; fails when a build or a test
# fails. BUILD_DIR names the gcc build folder (build), CLANG_BUILD_DIR the clang one
# (build-clang).
set -euo pipefail
cd "$(dirname "$0")/.."
gcc_dir=${BUILD_DIR:-build}
clang_dir=${CLANG_BUILD_DIR:-build-clang}
for build in "gcc:$gcc_dir" "clang:$clang_dir"; do
  compiler=${build%%:*}
  dir=${build#*:}
  echo "== $compiler build in $dir"
  COMPILER=$compiler BUILD_DIR=$dir WARNINGS_AS_ERRORS=ON BUILD_TARGETS=benchmarks tools/setup.sh
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 600)
done
