#!/usr/bin/env bash
# Installs the packages, builds, installs the program folder (default ~/varno5,
# VARNO_HOME overrides) with a database when it has none, and starts Varno 5.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
# Only what is installed; ./test.sh builds the test programs.
bash tools/build.sh release --target programme
home=${VARNO_HOME:-$HOME/varno5}
# Optimised and without debug sections.
cmake --install build-release --prefix "$home" --strip >/dev/null
bash tools/createdb.sh main "$home/varno.gdb" build-release/db
echo "Varno 5 installiert in $home"
exec "$home/varno5"
