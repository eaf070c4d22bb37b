#!/usr/bin/env bash
# Installs the packages, builds, starts the test peers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh test
bash tools/build.sh
source tools/start-peers.sh
export VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
