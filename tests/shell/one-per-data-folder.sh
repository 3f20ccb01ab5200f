#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lorvo started for real, offscreen, in a scratch home, several times on one
# data folder: a later start ends the earlier one whatever path either runs
# from (the build tree's and the installed one), and a start that cannot reach
# the running one (another runtime folder) says so and writes nothing. The
# data folder and its files are the user's alone.
set -euo pipefail
lorvo=$1
out=$2
rm -rf "$out"
mkdir -p "$out/home" "$out/installed"
# Runtime folders as short as the system's (a socket's path has room for 107 bytes).
run=$(mktemp -d "${TMPDIR:-/tmp}/lorvo-run.XXXXXX")
other_run=$(mktemp -d "${TMPDIR:-/tmp}/lorvo-run.XXXXXX")
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data"
export XDG_STATE_HOME="$out/home/state" XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=offscreen
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY
# The same program at another path.
ln "$lorvo" "$out/installed/lorvo" 2>/dev/null || cp "$lorvo" "$out/installed/lorvo"

pids=()
# The link would keep a replaced executable's space.
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -f "$out/installed/lorvo"
  rm -rf "$run" "$other_run"
}
trap cleanup EXIT
fail() { echo "$1"; exit 1; }
# Waits up to 30 s for a condition.
within() {
  for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
listening() { [[ -n "$(find "$XDG_RUNTIME_DIR/app.lorvo/instances" -name "$1.socket" 2>/dev/null)" ]]; }

"$out/installed/lorvo" 2>"$out/first.err" &
first=$!
pids+=("$first")
within "listening $first" || fail "the first Lorvo does not listen"

"$lorvo" 2>"$out/second.err" &
second=$!
pids+=("$second")
within "! kill -0 $first 2>/dev/null" || fail "the first Lorvo, at another path, still runs beside the second"
status=0
wait "$first" || status=$?
test "$status" -eq 0 || fail "the first Lorvo ended with status $status, not by quitting"
within "listening $second" || fail "the second Lorvo does not listen"

folder="$XDG_DATA_HOME/app.lorvo"
test "$(stat -c %a "$folder")" = 700 || fail "the data folder is $(stat -c %a "$folder")"
for file in "$folder"/*; do
  test "$(stat -c %a "$file")" = 600 || fail "$(basename "$file") is $(stat -c %a "$file")"
done

# Another runtime folder: the second is not found, and holds the library.
before=$(cd "$folder" && sha256sum ./*)
XDG_RUNTIME_DIR="$other_run" "$lorvo" 2>"$out/third.err" &
third=$!
pids+=("$third")
expected="Another copy of Lorvo is already using the profiles in ~/data/app.lorvo."
within "grep -qF '$expected' '$out/third.err'" || fail "the third Lorvo did not say why it stops: $(cat "$out/third.err")"
# Its alert waits for an answer.
kill -KILL "$third"
wait "$third" 2>/dev/null || true
test "$(cd "$folder" && sha256sum ./*)" = "$before" || fail "the third Lorvo wrote into the library"
kill -0 "$second" || fail "the second Lorvo ended"

kill -TERM "$second"
status=0
wait "$second" || status=$?
test "$status" -eq 0 || fail "the second Lorvo ended with status $status"
echo "one Lorvo per data folder, whatever its path; the one that cannot lock the library wrote nothing"
