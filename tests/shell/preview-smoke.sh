#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts `lorvo --ui-preview` for real: it draws its editor (then its status
# panel) and quits by itself once its picture is taken, and a second run ends
# cleanly on SIGTERM (as on Ctrl-C), with an unknown argument ignored.
# Everything it writes goes to a scratch home.
set -euo pipefail
lorvo=$1
out=$2
rm -rf "$out"
mkdir -p "$out/home" "$out/run"
chmod 700 "$out/run"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data"
export XDG_STATE_HOME="$out/home/state" XDG_RUNTIME_DIR="$out/run" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

LORVO_PREVIEW_SNAPSHOT="$out/editor.png" timeout 60 "$lorvo" --ui-preview
test -s "$out/editor.png" || { echo "no picture of the editor"; exit 1; }
# The status panel opens on the turn after the launch, as a click opens it.
LORVO_PREVIEW_SNAPSHOT="$out/panel.png" timeout 60 "$lorvo" --ui-preview --panel
test -s "$out/panel.png" || { echo "no picture of the status panel"; exit 1; }
# The preview never touches the profile database.
test ! -e "$XDG_DATA_HOME/app.lorvo/profiles.sqlite" || { echo "the preview opened the database"; exit 1; }

"$lorvo" --ui-preview --no-such-argument &
pid=$!
sleep 3
kill -0 "$pid" || { echo "the preview ended by itself"; exit 1; }
kill -TERM "$pid"
status=0
timeout 30 tail --pid="$pid" -f /dev/null || { echo "no quit within 30 s"; kill -KILL "$pid"; exit 1; }
wait "$pid" || status=$?
test "$status" -eq 0 || { echo "quit with status $status"; exit 1; }
echo "preview started, drew its editor and quit cleanly"
