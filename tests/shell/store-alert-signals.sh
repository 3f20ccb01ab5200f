#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts `lorvo` over a profile database that cannot be opened: it shows its
# start-up alert and waits for it to be answered. SIGTERM and SIGINT then end
# it as answering the alert does, with the alert's exit status, and the file
# is left as it was. Everything it writes goes to a scratch home.
set -euo pipefail
lorvo=$1
out=$2
rm -rf "$out"
mkdir -p "$out/home/data/app.lorvo"
# A runtime folder as short as the system's (a socket's path has room for 107 bytes).
run=$(mktemp -d "${TMPDIR:-/tmp}/lorvo-run.XXXXXX")
trap 'rm -rf "$run"' EXIT
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data"
export XDG_STATE_HOME="$out/home/state" XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY
database="$XDG_DATA_HOME/app.lorvo/profiles.sqlite"

for signal in TERM INT; do
  printf 'This is not a database, but it is the user%ss file.\n' "'" > "$database"
  cp "$database" "$out/before"
  "$lorvo" &
  pid=$!
  sleep 3
  kill -0 "$pid" || { echo "lorvo ended before the alert was answered"; exit 1; }
  kill "-$signal" "$pid"
  timeout 15 tail --pid="$pid" -f /dev/null || { echo "SIG$signal did not end the alert within 15 s"; kill -KILL "$pid"; exit 1; }
  status=0
  wait "$pid" || status=$?
  test "$status" -eq 1 || { echo "SIG$signal ended it with status $status, not the alert's 1"; exit 1; }
  cmp -s "$database" "$out/before" || { echo "the database was changed"; exit 1; }
done
echo "the start-up alert ended on SIGTERM and SIGINT as answering it does"
