#!/usr/bin/env bash
# Installs the Debian packages the project needs (only what is missing) and builds.
# BUILD_DIR: the build folder (build); COMPILER: gcc or clang, used when the folder is
# new (gcc); WARNINGS_AS_ERRORS=ON or OFF: whether a warning in the project's code fails
# the build (unset: as the folder was configured, else OFF); BUILD_TARGETS: targets to
# build besides all.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential clang cmake ninja-build pkg-config
  qt6-base-dev libpng-dev zlib1g-dev libdeflate-dev libjpeg62-turbo-dev libasound2-dev libcurl4-openssl-dev curl
  libgtest-dev libbenchmark-dev python3 python3-pyftpdlib alsa-utils fonts-dejavu-core libfftw3-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

BUILD_DIR=${BUILD_DIR:-build}
config=()
[ -z "${WARNINGS_AS_ERRORS:-}" ] || config+=(-DORVANE_WARNINGS_AS_ERRORS="$WARNINGS_AS_ERRORS")
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  case "${COMPILER:-gcc}" in
    gcc) config+=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
    clang) config+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "COMPILER must be gcc or clang" >&2; exit 2 ;;
  esac
  config+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S . -B "$BUILD_DIR" "${config[@]}" >/dev/null
build=(cmake --build "$BUILD_DIR" --target all ${BUILD_TARGETS:-} -- -j"$(nproc)")
if [ -t 1 ]; then
  # On a terminal the build tool keeps its progress on one line updated in place and
  # prints warnings and errors above it.
  exec "${build[@]}"
fi
# Elsewhere a progress line about every tenth of the build; warnings and errors are
# shown. The build's own status decides (pipefail: the filter always succeeds).
NINJA_STATUS='[%f/%t] ' "${build[@]}" | tools/build_progress.sh
