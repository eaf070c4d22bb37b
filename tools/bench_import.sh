#!/usr/bin/env bash
# Benchmark of the exercise-catalogue import against isql-fb (5,000 lines).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target bench_import >/dev/null
VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen ./build/tests/bench_import
