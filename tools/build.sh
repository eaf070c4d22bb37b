#!/usr/bin/env bash
# Configures and builds: into ./build with debug information (the tests), or
# with "release" into ./build-release, optimised (what run.sh installs and the
# benchmarks measure). Further arguments go to "cmake --build": a target
# ("--target programme" builds only what is installed) or "-j4", which wins
# over the default of one job per core.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == release ]]; then
  dir=build-release
  type=Release
  shift
else
  dir=build
  type=RelWithDebInfo
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "$@"
