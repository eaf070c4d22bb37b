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
# BENCH_KLEIN=1 is the quick run test.sh makes after the tests: every
# benchmark once, at a small size, on the test build (./build); it checks only
# that each job completes and prints its figure, so that a job that a changed
# dialog stops turns the tests red. Its times say nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
ziele=(bench_startup bench_tempo bench_import varno5 varnoupdate)
if [[ -n "${BENCH_KLEIN:-}" && "${BENCH_KLEIN}" != 0 ]]; then
  export BENCH_KLEIN=1
  bau=./build
  baue() { bash tools/build.sh --target "${ziele[@]}"; }
  runden=1 gross=1 viele=1 durch=1
else
  unset BENCH_KLEIN
  bau=./build-release
  baue() { bash tools/build.sh release --target "${ziele[@]}"; }
  runden=${BENCH_RUNDEN:-5}
  gross=$(( runden < 3 ? runden : 3 ))
  viele=$(( runden > 9 ? runden : 9 ))
  durch=3
fi
# Quiet unless the build fails.
if ! ausgabe=$(baue 2>&1); then
  printf '%s\n' "$ausgabe" | tail -n 40 >&2
  echo "the benchmarks were not built" >&2
  exit 1
fi
export VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=offscreen
log=$(mktemp)
einer=$(mktemp)
trap 'rm -f "$log" "$einer"' EXIT
fehlgeschlagen=()
gelaufen=0
lauf() {
  local name=$1 rt rc grund pid zeigt start=$SECONDS
  shift
  if [[ -n "${BENCH_NUR:-}" && " $BENCH_NUR " != *" $name "* ]]; then
    return 0
  fi
  rt=$(mktemp -d)
  chmod 700 "$rt"
  echo "== $name"
  rc=0
  # The job writes into a file (a helper it leaves behind, such as a bus
  # daemon, holds no pipe open); shown while it runs, without the raw lines.
  XDG_RUNTIME_DIR="$rt" TMPDIR="$rt" "$@" >"$einer" 2>&1 &
  pid=$!
  tail -n +1 -f --pid="$pid" "$einer" | grep -v '^ZEILE|\|propagateSizeHints' &
  zeigt=$!
  wait "$pid" || rc=$?
  wait "$zeigt" || true
  rm -rf "$rt"
  echo "== $name: $(( SECONDS - start )) s"
  gelaufen=$(( gelaufen + 1 ))
  grep '^ZEILE|' "$einer" >>"$log" || true
  # A job that ended well but printed no figure did not get through either.
  if (( rc != 0 )); then
    grund="exit code $rc"
  elif ! grep -q '^ZEILE|' "$einer"; then
    grund="no figure printed"
  else
    return 0
  fi
  fehlgeschlagen+=("$name")
  echo "ZEILE|$name|FAILED ($grund)||" >>"$log"
  echo "== $name FAILED ($grund)"
}
# In the order of the table of targets.
lauf druck "$bau"/tests/bench_tempo druck "$gross"
lauf einlesen "$bau"/tests/bench_tempo einlesen "$runden"
lauf markiert "$bau"/tests/bench_tempo markiert "$viele"
lauf meldedatei "$bau"/tests/bench_tempo meldedatei "$runden"
lauf pdf "$bau"/tests/bench_tempo pdf "$runden"
lauf startup "$bau"/tests/bench_startup "$runden"
lauf uebungen "$bau"/tests/bench_tempo uebungen "$runden"
lauf adressen "$bau"/tests/bench_tempo adressen "$runden"
lauf regel "$bau"/tests/bench_tempo regel "$runden"
lauf import "$bau"/tests/bench_import "$runden"

# Closing the review of a 25,000-starter entry; with the accessibility bus on
# where an X server for tests and AT-SPI are installed.
launcher=/usr/libexec/at-spi-bus-launcher
if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null && [ -x "$launcher" ]; then
  lauf durchsicht xvfb-run -a dbus-run-session sh -c "$launcher --launch-immediately >/dev/null 2>&1 & sleep 1; \
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 $bau/tests/bench_tempo durchsicht $durch"
else
  lauf durchsicht "$bau"/tests/bench_tempo durchsicht "$durch"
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
echo "wall time: ${SECONDS} s"
echo "benchmarks: $(( gelaufen - ${#fehlgeschlagen[@]} )) passed, ${#fehlgeschlagen[@]} failed"
if (( ${#fehlgeschlagen[@]} )); then
  echo "failed: ${fehlgeschlagen[*]}" >&2
  exit 1
fi
