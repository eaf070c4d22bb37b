#!/usr/bin/env bash
# Installs the packages, builds, starts the test peers and runs every test;
# without arguments then every benchmark once at a small size (checking only
# that each job completes and prints its figure). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh test
bash tools/build.sh
source tools/start-peers.sh
export VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
if (( $# == 0 )); then
  BENCH_KLEIN=1 bash tools/bench.sh
fi
