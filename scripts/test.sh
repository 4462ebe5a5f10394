#!/usr/bin/env bash
# Installs, builds, starts a throwaway MariaDB and runs every test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VINTRAK_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"

export VINTRAK_SANDBOX_DIR=${VINTRAK_SANDBOX_DIR:-$build/mariadb-sandbox}
started_here=0
if ! "$root/scripts/mariadb-sandbox.sh" env >/dev/null || [ ! -S "$VINTRAK_SANDBOX_DIR/mysqld.sock" ]; then
  started_here=1
fi
eval "$("$root/scripts/mariadb-sandbox.sh" start)"
if [ "$started_here" = 1 ]; then
  trap '"$root/scripts/mariadb-sandbox.sh" stop' EXIT
fi

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure --parallel "${VINTRAK_JOBS:-$(nproc)}" --timeout 600 "$@" || status=$?
exit $status
