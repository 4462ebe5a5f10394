#!/usr/bin/env bash
# The program on a demo Zenvir database: installs what is missing and builds, starts a
# MariaDB sandbox of its own with a demo hospital (a nurse logged in to Zenvir on this
# workstation, a current visit, the catalogues of the tabs, the report templates that the tabs
# print), writes the settings file enciphered under a demo pass phrase, starts the tests'
# private print server with its PDF queue, and runs the program. With a display the program
# stays open until you close it; without one it runs under Xvfb, waits until the start-up
# has loaded the visit, writes a screenshot of the screen and ends the program, then
# pictures the first checklist and prints the consent form once to the PDF queue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VINTRAK_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"

export VINTRAK_SANDBOX_DIR=${VINTRAK_SANDBOX_DIR:-$build/demo-sandbox}
export VINTRAK_SANDBOX_PORT=${VINTRAK_SANDBOX_PORT:-33307}
eval "$("$root/scripts/mariadb-sandbox.sh" start)"

database=zenvir_demo
sql() { mariadb --socket="$VINTRAK_TEST_DB_SOCKET" -uroot --default-character-set=utf8mb4 "$@"; }
sql -e "DROP DATABASE IF EXISTS $database; CREATE DATABASE $database CHARACTER SET utf8mb4"
sql "$database" <"$root/tests/fixtures/zenvir.sql"
sql "$database" <"$root/tests/fixtures/demo.sql"
sql "$database" <"$root/tests/fixtures/demo_catalogue.sql"
sql "$database" <"$root/tests/fixtures/demo_visit_rows.sql"
# The templates that the tabs print, each a layout of the demo's own and its query on one line,
# whose parameter is the text :vn (a splice by character position).
for layout in "$root"/tests/fixtures/demo_reports/*.dfm; do
  name=$(basename "$layout" .dfm)
  query=$(tr -d '\n' <"${layout%.dfm}.sql")
  before=${query%%:vn*}
  sql "$database" -e "INSERT INTO reporttemplate (name, template, sqltext, script, sqlparam)
    VALUES ('$name', FROM_BASE64('$(base64 -w0 "$layout")'), FROM_BASE64('$(printf '%s' "$query" | base64 -w0)'),
            '', 'vn^${#before}-3^')"
done

# Printing reaches the PDF queue of the private print server, the workstation's only printer.
export VINTRAK_CUPS_DIR=${VINTRAK_CUPS_DIR:-$build/demo-cups}
eval "$("$root/scripts/cups-sandbox.sh" start)"
stop_printing() { "$root/scripts/cups-sandbox.sh" stop || true; }
trap stop_printing EXIT

# Zenvir names the workstation of an online session as the system names the computer.
workstation=$(hostname)
sql "$database" -e "INSERT INTO onlineuser (onlineid, zqvloginname, servername, department)
                    VALUES (1, 'somsri', '${workstation//\'/\'\'}', 'ห้องตรวจ')"

# The program folder is the executable's folder: the settings file and its pass phrase go there.
program=$build/src/app/vintrak
program_folder=$(dirname "$program")
phrase=dmo.sandboxy.2468
(umask 077 && printf '%s\n' "$phrase" >"$program_folder/vintrak.passphrase")
rm -f "$program_folder/CF-WIN32.INI"
printf '%s\n%s\n' "$phrase" "$VINTRAK_TEST_DB_PASSWORD" | "$build/tools/vintrak-settings/vintrak-settings" \
  write "$program_folder/CF-WIN32.INI" host="$VINTRAK_TEST_DB_HOST" port="$VINTRAK_TEST_DB_PORT" \
  user="$VINTRAK_TEST_DB_USER" db="$database" password=- use_UTF8=Y

# The user's work folder (options file, the Zenvir login file) is the cache folder of the
# desktop; the demo gives the program one of its own.
demo_home=$build/demo-home
rm -rf "$demo_home"
mkdir -p "$demo_home/cache"
export XDG_CACHE_HOME=$demo_home/cache

if [ -n "${DISPLAY:-}" ]; then
  "$program"
  exit
fi

screenshot=$build/demo/vintrak-demo.png
mkdir -p "$(dirname "$screenshot")"
rm -f "$screenshot"
export screenshot program database workstation
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$program" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  # The host-settings step, which the visit step enables, registers the workstation in
  # comdep; the visit records load half a second after that step begins.
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || { echo "demo: the program ended early" >&2; exit 1; }
    registered=$(mariadb --socket="$VINTRAK_TEST_DB_SOCKET" -uroot -N "$database" \
      -e "select count(*) from comdep where computer=upper(\"$workstation\")")
    [ "$registered" -gt 0 ] && break
    sleep 0.2
  done
  [ "$registered" -gt 0 ] || { echo "demo: the start-up did not reach the visit" >&2; exit 1; }
  sleep 2
  import -window root "$screenshot"
  kill -TERM "$pid"  # the program closes its window, as the user would, and writes its options
  wait "$pid"
  trap - EXIT
'
echo "demo: screenshot of the main window: $screenshot"

# Second stage: the checklist window of "คัดกรองทั้งหมด", opened by a small tool that starts
# the main window on the same settings and presses the button; then the tool saves the
# counselling tab with its consent form ticked, which prints it once.
checklist_shot=$build/demo/vintrak-demo-checklist.png
rm -f "$checklist_shot"
print_step=
[ -n "${VINTRAK_TEST_PDF_OUT:-}" ] && print_step=consent-form
QT_QPA_PLATFORM=offscreen "$build/tools/vintrak-demo-shot/vintrak-demo-shot" "$program_folder" "$checklist_shot" $print_step
echo "demo: screenshot of the checklist window: $checklist_shot"

if [ -z "$print_step" ]; then
  echo "demo: no print server (it needs root): the consent form was not printed" >&2
  exit 0
fi
# cups-pdf writes the file a moment after the job arrives.
pdf=
for _ in $(seq 1 100); do
  pdf=$(find "$VINTRAK_TEST_PDF_OUT" -name '*.pdf' -size +0 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && break
  sleep 0.2
done
[ -n "$pdf" ] || { echo "demo: the consent form did not reach the PDF queue" >&2; exit 1; }
mkdir -p "$build/demo"
cp "$pdf" "$build/demo/vintrak-demo-consent-form.pdf"
echo "demo: the consent form printed to $build/demo/vintrak-demo-consent-form.pdf"
