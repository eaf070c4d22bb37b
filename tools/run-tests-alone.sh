#!/usr/bin/env bash
# Runs every test function of the test programs in a process of its own, then
# each program's functions once more in reverse order: a function that needs
# what an earlier one left behind fails here.
#   tools/run-tests-alone.sh [-j N] [BUILD_DIR] [NAME_PATTERN]
# Start the peers first (source tools/start-peers.sh). Prints the failures and
# "N passed, N failed"; exits non-zero when any failed.
set -uo pipefail
jobs=2
case "${1:-}" in
  -j) jobs=$2; shift 2 ;;
  -j*) jobs=${1#-j}; shift ;;
esac
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
pattern=${2:-}
export VARNO_NUR_LOOPBACK=1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
out=$(mktemp -d "${TMPDIR:-/tmp}/varno-alone-XXXXXX")
trap 'rm -rf "$out"' EXIT

programs=()
while IFS= read -r p; do
  programs+=("$p")
done < <(find "$build/tests" -maxdepth 1 -type f -executable -name 'tst_*' | sort)
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build" >&2; exit 1; }

runs="$out/runs"
: > "$runs"
for prog in "${programs[@]}"; do
  name=$(basename "$prog")
  [ -n "$pattern" ] && [[ $name != *$pattern* ]] && continue
  mapfile -t fns < <("$prog" -functions 2>/dev/null | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\)()$/\1/p')
  if [ ${#fns[@]} -eq 0 ]; then
    echo "$prog" >> "$runs"   # lists none: the whole program once
    continue
  fi
  for f in "${fns[@]}"; do
    echo "$prog $f" >> "$runs"
  done
  if [ ${#fns[@]} -gt 1 ]; then
    reverse=()
    for ((i = ${#fns[@]} - 1; i >= 0; i--)); do reverse+=("${fns[i]}"); done
    echo "$prog ${reverse[*]}" >> "$runs"
  fi
done

# One run: its output kept where it failed. The limit only keeps a hanging run
# from blocking the others.
run_one() {
  local out=$1; shift
  local log
  log="$out/$(echo "$*" | md5sum | cut -c1-12).log"
  local rc=0
  timeout 900 "$@" > "$log" 2>&1 || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "PASS $(basename "$1") ${*:2}" >> "$out/result"
  else
    echo "FAIL $(basename "$1") ${*:2} (exit $rc)" >> "$out/result"
    { echo "=== $(basename "$1") ${*:2}"; grep -E '^(FAIL!|XPASS|QFATAL)|Loc:' "$log" | head -40; } >> "$out/failures"
  fi
}
export -f run_one
: > "$out/result"
tr '\n' '\0' < "$runs" | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$0" $1' "$out" {}

cat "$out/failures" 2>/dev/null
grep '^FAIL' "$out/result"
passed=$(grep -c '^PASS' "$out/result")
failed=$(grep -c '^FAIL' "$out/result")
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
