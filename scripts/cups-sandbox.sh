#!/usr/bin/env bash
# A throwaway CUPS server with one cups-pdf queue, on a private ServerRoot, socket and port,
# beside the MariaDB sandbox, so printing tests print to files and never to a real printer.
#   cups-sandbox.sh start   start it (no-op when it already runs) and print its env
#   cups-sandbox.sh stop    stop it, remove its folder and the queue's cups-pdf settings
#   cups-sandbox.sh env     print the variables the tests read
# The queue's output folder is set in /etc/cups/cups-pdf-<queue>.conf, where cups-pdf looks.
set -euo pipefail
dir=${VINTRAK_CUPS_DIR:-${TMPDIR:-/tmp}/vintrak-cups}
port=${VINTRAK_CUPS_PORT:-$(( ${VINTRAK_SANDBOX_PORT:-33306} + 1000 ))}
queue=vintrak-pdf-$port
socket=$dir/cups.sock
out=$dir/out
queue_conf=/etc/cups/cups-pdf-$queue.conf

print_env() {
  echo "export CUPS_SERVER=$socket"
  echo "export VINTRAK_TEST_PDF_QUEUE=$queue"
  echo "export VINTRAK_TEST_PDF_OUT=$out"
}

running() { [ -S "$socket" ] && CUPS_SERVER=$socket lpstat -r 2>/dev/null | grep -q 'is running'; }

start() {
  if running; then print_env; return; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "cups-sandbox: cupsd and the cups-pdf backend need root; printing tests are skipped" >&2
    return 0
  fi
  rm -rf "$dir"
  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log} "$out"
  chmod 0755 "$dir" "$dir/etc"
  chmod 0777 "$out"
  cat >"$dir/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Listen $socket
LogLevel warn
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
MaxJobs 100
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
User lp
Group lp
SystemGroup root
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice No
Printcap $dir/printcap
CONF
  cat >"$queue_conf" <<CONF
Out $out
AnonDirName $out
UserUMask 0000
Grp lp
Log $dir/log
CONF
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 1 100); do running && break; sleep 0.1; done
  running || { echo "cups-sandbox: cupsd did not start; see $dir/log" >&2; cat "$dir/log/"* >&2 || true; exit 1; }
  CUPS_SERVER=$socket lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
  CUPS_SERVER=$socket lpadmin -d "$queue"
  print_env
}

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  rm -f "$queue_conf"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env) print_env ;;
  *) echo "usage: $0 start|stop|env" >&2; exit 2 ;;
esac
