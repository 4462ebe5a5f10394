#!/usr/bin/env bash
# A throwaway MariaDB on a private datadir, socket and loopback port.
#   mariadb-sandbox.sh start   start it (no-op when it already runs) and print its env
#   mariadb-sandbox.sh stop    stop it and remove the datadir
#   mariadb-sandbox.sh env     print the variables the tests read
set -euo pipefail
port=${VINTRAK_SANDBOX_PORT:-33306}
# One datadir per port: a sandbox started on another port is never taken for this one.
dir=${VINTRAK_SANDBOX_DIR:-${TMPDIR:-/tmp}/vintrak-mariadb-$port}
socket=$dir/mysqld.sock
user=vintrak_test
password=${VINTRAK_SANDBOX_PASSWORD:-vintrak-test-only}

print_env() {
  echo "export VINTRAK_TEST_DB_HOST=127.0.0.1"
  echo "export VINTRAK_TEST_DB_PORT=$port"
  echo "export VINTRAK_TEST_DB_SOCKET=$socket"
  echo "export VINTRAK_TEST_DB_USER=$user"
  echo "export VINTRAK_TEST_DB_PASSWORD=$password"
}

running() { [ -S "$socket" ] && mariadb-admin --socket="$socket" -uroot ping >/dev/null 2>&1; }

start() {
  if running; then print_env; return; fi
  rm -rf "$dir"; mkdir -p "$dir/data"
  mariadb-install-db --no-defaults --datadir="$dir/data" --user=root \
    --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1
  mariadbd --no-defaults --user=root --datadir="$dir/data" --socket="$socket" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" \
    --log-error="$dir/error.log" --skip-log-bin --max-connections=500 \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=0 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION \
    >/dev/null 2>&1 &
  for _ in $(seq 1 100); do running && break; sleep 0.2; done
  running || { echo "mariadb-sandbox: server did not start; see $dir/error.log" >&2; cat "$dir/error.log" >&2; exit 1; }
  mariadb --socket="$socket" -uroot <<SQL
CREATE USER IF NOT EXISTS '$user'@'localhost' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, CREATE ROUTINE, ALTER ROUTINE,
      EXECUTE, LOCK TABLES, CREATE TEMPORARY TABLES, CREATE VIEW, SHOW VIEW, TRIGGER, REFERENCES
  ON *.* TO '$user'@'localhost', '$user'@'127.0.0.1';
SET GLOBAL log_bin_trust_function_creators = 1;
SQL
  print_env
}

stop() {
  if running; then mariadb-admin --socket="$socket" -uroot shutdown || true; fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env) print_env ;;
  *) echo "usage: $0 start|stop|env" >&2; exit 2 ;;
esac
