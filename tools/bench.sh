#!/usr/bin/env bash
# Runs the benchmarks (speed targets are printed, never asserted by the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bench_import.sh
bash tools/bench_startup.sh
