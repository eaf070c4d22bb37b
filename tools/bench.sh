#!/usr/bin/env bash
# Runs the benchmarks on the optimised build, each in a runtime folder of its
# own (a Varno 5 running elsewhere does not touch them), several rounds
# interleaved with its baseline; prints min and median ratios. Speed targets
# are printed here, never asserted by the tests.
# BENCH_RUNDEN sets the rounds (default 5); BENCH_DRUCK_KLEIN / BENCH_DRUCK_GROSS
# the two sizes of the print dialog benchmark (default 1000 / 10000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh release --target bench_startup bench_tempo bench_import varno5 varnoupdate >/dev/null
runden=${BENCH_RUNDEN:-5}
export VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen
lauf() {
  local rt
  rt=$(mktemp -d)
  chmod 700 "$rt"
  XDG_RUNTIME_DIR="$rt" TMPDIR="$rt" "$@"
  rm -rf "$rt"
}
lauf ./build-release/tests/bench_startup "$runden"
lauf ./build-release/tests/bench_tempo regel "$runden"
lauf ./build-release/tests/bench_tempo uebungen "$runden"
lauf ./build-release/tests/bench_tempo druck "$(( runden < 3 ? runden : 3 ))"
lauf ./build-release/tests/bench_tempo einlesen "$runden"
lauf ./build-release/tests/bench_tempo pdf "$runden"
lauf ./build-release/tests/bench_tempo meldedatei "$runden"
lauf ./build-release/tests/bench_import
# Closing the review of a 25,000-starter entry; with the accessibility bus on
# where an X server for tests and AT-SPI are installed.
launcher=/usr/libexec/at-spi-bus-launcher
if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null && [ -x "$launcher" ]; then
  lauf xvfb-run -a dbus-run-session sh -c "$launcher --launch-immediately & sleep 1; \
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./build-release/tests/bench_tempo durchsicht 3"
else
  lauf ./build-release/tests/bench_tempo durchsicht 3
fi
