#!/usr/bin/env bash
# Creates a Varno database on the embedded engine from the DDL and seed scripts.
#   createdb.sh main  TARGET.gdb SQLDIR   main database (DDL + seed)
#   createdb.sh entry TARGET.me  SQLDIR   entry database (dialect 1)
# An existing file is never touched.
set -euo pipefail
kind=$1 target=$2 sqldir=$3
if [ -e "$target" ]; then
  echo "createdb: $target exists, left as it is" >&2
  exit 0
fi
isql=$(command -v isql-fb || command -v isql || true)
[ -n "$isql" ] || { echo "createdb: isql-fb not found" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The embedded engine keeps its lock files here; a private folder avoids clashes.
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$work/lock}
mkdir -p "$FIREBIRD_LOCK"
esc=${target//\'/\'\'}
if [ "$kind" = main ]; then
  { printf "SET SQL DIALECT 3;\nCREATE DATABASE '%s' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n" "$esc"
    cat "$sqldir/varno.sql" "$sqldir/seed.sql"
    # The shipped templates' versions, when the build generated them.
    if [ -f "$sqldir/reportversion.sql" ]; then cat "$sqldir/reportversion.sql"; fi
    printf "\nCOMMIT;\n"; } > "$work/all.sql"
else
  { printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' PAGE_SIZE 8192;\n" "$esc"
    cat "$sqldir/varnome.sql"
    printf "\nCOMMIT;\n"; } > "$work/all.sql"
fi
if ! "$isql" -q -bail -user SYSDBA -i "$work/all.sql" > "$work/out.txt" 2>&1; then
  cat "$work/out.txt" >&2
  rm -f "$target"
  exit 1
fi
