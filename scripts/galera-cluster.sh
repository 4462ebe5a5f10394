#!/usr/bin/env bash
# A throwaway Galera cluster of MariaDB servers on loopback ports, every node taking writes.
#   galera-cluster.sh start   start it (no-op when it already runs) and print its env
#   galera-cluster.sh stop    stop it and remove its datadirs
#   galera-cluster.sh env     print the variables the cluster tests read
# Node n listens for SQL on VINTRAK_CLUSTER_PORT + 10*(n-1), and for the cluster on the three
# ports after it; the default lies below the system's range of outgoing ports, so no client's
# connection can hold a node's port. Of three or more nodes, the last is read-only. The first
# node is made by the installer; the others start empty and receive their state from it by rsync.
set -euo pipefail
base=${VINTRAK_CLUSTER_PORT:-25306}
nodes=${VINTRAK_CLUSTER_NODES:-3}
dir=${VINTRAK_CLUSTER_DIR:-${TMPDIR:-/tmp}/vintrak-galera-$base}
user=vintrak_test
password=${VINTRAK_SANDBOX_PASSWORD:-vintrak-test-only}
provider=/usr/lib/galera/libgalera_smm.so

sql_port() { echo $((base + 10 * ($1 - 1))); }
group_port() { echo $(($(sql_port "$1") + 1)); }
socket() { echo "$dir/node$1/mysqld.sock"; }

print_env() {
  local ports=()
  for n in $(seq 1 "$nodes"); do ports+=("$(sql_port "$n")"); done
  echo "export VINTRAK_TEST_CLUSTER_HOST=127.0.0.1"
  if [ "$nodes" -ge 3 ]; then
    echo "export VINTRAK_TEST_CLUSTER_PORTS=$(IFS=,; echo "${ports[*]:0:$((nodes - 1))}")"
    echo "export VINTRAK_TEST_READ_ONLY_PORT=${ports[$((nodes - 1))]}"
  else
    echo "export VINTRAK_TEST_CLUSTER_PORTS=$(IFS=,; echo "${ports[*]}")"
  fi
  echo "export VINTRAK_TEST_CLUSTER_USER=$user"
  echo "export VINTRAK_TEST_CLUSTER_PASSWORD=$password"
}

running() { [ -S "$(socket "$1")" ] && mariadb-admin --socket="$(socket "$1")" -uroot ping >/dev/null 2>&1; }

synced() {
  [ "$(mariadb --socket="$(socket "$1")" -uroot -N -e "show status like 'wsrep_local_state_comment'" 2>/dev/null \
    | cut -f2)" = Synced ]
}

# Ports of this range are also the local ends of clients' connections, which keep them for a
# minute after they close; a node waits until its ports are free, and one that still could not
# listen is started again.
ports_free() {
  local first; first=$(sql_port "$1")
  for p in $first $((first + 1)) $((first + 2)) $((first + 3)); do
    [ -z "$(ss -tanH "( sport = :$p )" 2>/dev/null)" ] || return 1
  done
}

start_node() { # node, extra options
  local n=$1
  for attempt in 1 2 3; do
    for _ in $(seq 1 350); do ports_free "$n" && break; sleep 0.2; done
    if try_node "$@"; then return 0; fi
    echo "galera-cluster: node $n did not join (attempt $attempt); see $dir/node$n/error.log" >&2
    tail -n 5 "$dir/node$n/error.log" >&2
    while [ -e "$dir/node$n/mysqld.pid" ] && kill -0 "$(cat "$dir/node$n/mysqld.pid")" 2>/dev/null; do sleep 0.2; done
    [ "$n" = 1 ] || { rm -rf "$dir/node$n/data"; mkdir -p "$dir/node$n/data"; }
  done
  exit 1
}

try_node() { # node, extra options
  local n=$1; shift
  local members=()
  for m in $(seq 1 "$nodes"); do members+=("127.0.0.1:$(group_port "$m")"); done
  local port; port=$(sql_port "$n")
  PATH="$dir/bin:$PATH" mariadbd --no-defaults --user=root --datadir="$dir/node$n/data" --socket="$(socket "$n")" \
    --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/node$n/mysqld.pid" \
    --log-error="$dir/node$n/error.log" --skip-log-bin --max-connections=300 \
    --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=0 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION \
    --log-bin-trust-function-creators=1 \
    --binlog-format=ROW --default-storage-engine=InnoDB --innodb-autoinc-lock-mode=2 \
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name="vintrak-$base" \
    --wsrep-cluster-address="gcomm://$(IFS=,; echo "${members[*]}")" \
    --wsrep-node-name="node$n" --wsrep-node-address="127.0.0.1:$(group_port "$n")" \
    --wsrep-sst-method=vintrak --wsrep-sst-receive-address="127.0.0.1:$((port + 3))" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(group_port "$n");ist.recv_addr=127.0.0.1:$((port + 2));gcache.size=32M" \
    "$@" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 1 150); do
    running "$n" && synced "$n" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  kill "$pid" 2>/dev/null
  return 1
}

start() {
  local all=1
  for n in $(seq 1 "$nodes"); do running "$n" || all=0; done
  if [ "$all" = 1 ]; then print_env; return; fi
  stop >/dev/null
  mkdir -p "$dir/node1/data"
  mariadb-install-db --no-defaults --datadir="$dir/node1/data" --user=root \
    --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1
  for n in $(seq 2 "$nodes"); do mkdir -p "$dir/node$n/data"; done
  # Run by root, the rsync daemon of a state transfer writes as nobody unless told otherwise. The
  # server looks for its own rsync first, so the transfer is a method of our own that puts ours first.
  mkdir -p "$dir/bin"
  cat >"$dir/bin/rsync" <<'WRAPPER'
#!/bin/sh
if [ "${1:-}" = --daemon ]; then
  shift
  exec /usr/bin/rsync --daemon --dparam=uid="$(id -u)" --dparam=gid="$(id -g)" "$@"
fi
exec /usr/bin/rsync "$@"
WRAPPER
  printf '#!/bin/sh\nPATH="$(dirname "$0"):$PATH" exec /usr/bin/wsrep_sst_rsync "$@"\n' >"$dir/bin/wsrep_sst_vintrak"
  chmod +x "$dir/bin/rsync" "$dir/bin/wsrep_sst_vintrak"
  start_node 1 --wsrep-new-cluster
  for n in $(seq 2 "$nodes"); do
    # The last of three or more only serves reading, as a replica for reports does.
    if [ "$n" -ge 3 ] && [ "$n" = "$nodes" ]; then start_node "$n" --read-only=ON; else start_node "$n"; fi
  done
  # Users made once all have joined reach every node.
  mariadb --socket="$(socket 1)" -uroot <<SQL
CREATE USER IF NOT EXISTS '$user'@'localhost' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, CREATE ROUTINE, ALTER ROUTINE,
      EXECUTE, LOCK TABLES, CREATE TEMPORARY TABLES, CREATE VIEW, SHOW VIEW, TRIGGER, REFERENCES
  ON *.* TO '$user'@'localhost', '$user'@'127.0.0.1';
SQL
  print_env
}

stop() {
  for n in $(seq "$nodes" -1 1); do
    if running "$n"; then mariadb-admin --socket="$(socket "$n")" -uroot shutdown || true; fi
  done
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env) print_env ;;
  *) echo "usage: $0 start|stop|env" >&2; exit 2 ;;
esac
