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
# Printing tests print to a cups-pdf queue of a private CUPS server beside the database.
export VINTRAK_CUPS_DIR=${VINTRAK_CUPS_DIR:-$build/cups-sandbox}
# The tests labelled cluster run against a Galera cluster of writing nodes.
export VINTRAK_CLUSTER_DIR=${VINTRAK_CLUSTER_DIR:-$build/galera-cluster}
cleanup() {
  "$root/scripts/cups-sandbox.sh" stop || true
  "$root/scripts/galera-cluster.sh" stop || true
  if [ "$started_here" = 1 ]; then "$root/scripts/mariadb-sandbox.sh" stop; fi
}
trap cleanup EXIT
eval "$("$root/scripts/cups-sandbox.sh" start)"
eval "$("$root/scripts/galera-cluster.sh" start)"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure --parallel "${VINTRAK_JOBS:-$(nproc)}" --timeout 600 "$@" || status=$?
exit $status
