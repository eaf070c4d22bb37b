#!/usr/bin/env bash
# Benchmark of the main program's start-up with 10,000 score sheets against a
# bare window plus isql-fb selecting the same rows.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_startup >/dev/null
VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen ./build/tests/bench_startup
