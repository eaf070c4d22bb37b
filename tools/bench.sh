#!/usr/bin/env bash
# Runs the benchmarks on the optimised build, each in a runtime folder of its
# own (a Varno 5 running elsewhere does not touch them). Each compares a job
# with the floor of the same work (the job's own statements replayed on one
# connection, or the named baseline) in interleaved rounds and prints min and
# median; at the end the table of every target with its measured ratios.
# Speed targets are printed here, never asserted by the tests. A benchmark
# whose job fails ends non-zero without a ratio, and so does this script
# (after running the others).
# BENCH_RUNDEN sets the rounds (default 5; the print dialog and the durchsicht
# take at most 3; the club entry file of 10,000 against 1,000 rows takes at
# least 9, as its single rounds vary most); BENCH_DRUCK_KLEIN / BENCH_DRUCK_GROSS the two sizes of the print dialog
# benchmark (default 1000 / 10000). BENCH_NUR runs only the named benchmarks
# (e.g. "druck pdf startup").
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh release --target bench_startup bench_tempo bench_import varno5 varnoupdate >/dev/null
runden=${BENCH_RUNDEN:-5}
gross=$(( runden < 3 ? runden : 3 ))
viele=$(( runden > 9 ? runden : 9 ))
export VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fehlgeschlagen=()
lauf() {
  local name=$1 rt rc
  shift
  if [[ -n "${BENCH_NUR:-}" && " $BENCH_NUR " != *" $name "* ]]; then
    return 0
  fi
  rt=$(mktemp -d)
  chmod 700 "$rt"
  echo "== $name"
  rc=0
  XDG_RUNTIME_DIR="$rt" TMPDIR="$rt" "$@" > >(tee -a "$log" | grep -v '^ZEILE|\|propagateSizeHints') 2>&1 || rc=$?
  wait
  rm -rf "$rt"
  if (( rc != 0 )); then
    fehlgeschlagen+=("$name")
    echo "ZEILE|$name|FAILED (exit code $rc)||" >>"$log"
    echo "== $name FAILED (exit code $rc)"
  fi
}
# In the order of the table of targets.
lauf druck ./build-release/tests/bench_tempo druck "$gross"
lauf einlesen ./build-release/tests/bench_tempo einlesen "$runden"
lauf markiert ./build-release/tests/bench_tempo markiert "$viele"
lauf meldedatei ./build-release/tests/bench_tempo meldedatei "$runden"
lauf pdf ./build-release/tests/bench_tempo pdf "$runden"
lauf startup ./build-release/tests/bench_startup "$runden"
lauf uebungen ./build-release/tests/bench_tempo uebungen "$runden"
lauf adressen ./build-release/tests/bench_tempo adressen "$runden"
lauf regel ./build-release/tests/bench_tempo regel "$runden"
lauf import ./build-release/tests/bench_import "$runden"

# Closing the review of a 25,000-starter entry; with the accessibility bus on
# where an X server for tests and AT-SPI are installed.
launcher=/usr/libexec/at-spi-bus-launcher
if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null && [ -x "$launcher" ]; then
  lauf durchsicht xvfb-run -a dbus-run-session sh -c "$launcher --launch-immediately & sleep 1; \
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./build-release/tests/bench_tempo durchsicht 3"
else
  lauf durchsicht ./build-release/tests/bench_tempo durchsicht 3
fi
echo
echo "Targets (ratio in one run: min / median over the rounds)"
printf '%-78s %-16s %s\n' "work" "target" "min / median"
while IFS='|' read -r _ arbeit ziel min median; do
  [[ "$ziel" == "for information" ]] && continue
  if [[ "$ziel" == FAILED* ]]; then
    printf '%-78s %s\n' "$arbeit" "$ziel"
  else
    printf '%-78s %-16s %s / %s\n' "$arbeit" "$ziel" "$min" "$median"
  fi
done < <(grep '^ZEILE|' "$log")
if (( ${#fehlgeschlagen[@]} )); then
  echo "failed: ${fehlgeschlagen[*]}" >&2
  exit 1
fi
