#!/usr/bin/env bash
# The archive's dialog in the real window on a display of its own
# (on_xvfb.sh), driven with xdotool as a person would: "Archiv…", the older
# of two fetched images chosen with the keys, "ZIV 2000", "Transferdatei
# erstellen", a name typed into the file dialog. The file must be byte for
# byte what `quillon470-cli --from-archive` makes of the same image; a
# damaged image is listed but never chosen; "Ordner öffnen" hands the
# archive's folder to a stand-in xdg-open. Leaves a picture of the dialog.
#   archive_dialog_test.sh BIN_FOLDER SOURCE_FOLDER SCREENSHOT_FOLDER
set -euo pipefail
bin=$1
sessions=$2/tests/e2e/sessions
shots=$3
dir=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "archive_dialog_test: $*" >&2
  exit 1
}

export XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data KT470_PORT=$dir/no-port
archive=$XDG_DATA_HOME/Quillon470/archive

# fetch MEMORY: one fetch of the CLI from kt470-sim playing MEMORY.
fetch() {
  coproc SIM { exec "$bin/kt470-sim" --memory "$1"; }
  local sim=$SIM_PID port
  read -r port <&"${SIM[0]}"
  "$bin/quillon470-cli" --port "$port" /E3 "$dir/abruf.dat" >/dev/null || fail "the fetch failed"
  kill "$sim"
  wait "$sim" 2>/dev/null || true
}
fetch "$2/examples/demo-memory.txt"
fetch "$sessions/ziv_E3/memory.txt"
# Named as the archive names its images, newer than both, but cut short.
printf 'record 0612412241800\r\n' >"$archive/20240517-140322-ZIV_KT470_0012345.kt470.txt"
touch -d "@$(($(date +%s) + 60))" "$archive/20240517-140322-ZIV_KT470_0012345.kt470.txt"
# (The list ends with 3: it names the damaged image.)
older=$( ("$bin/quillon470-cli" --archive-list 2>/dev/null || true) | sed -n 2p | cut -f5)
[ -f "$older" ] || fail "no second image: $older"

# A stand-in xdg-open first on PATH writes what it was asked into a FIFO.
mkdir "$dir/bin"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$#" "$1" >"%s"\n' "$dir/asked" >"$dir/bin/xdg-open"
chmod +x "$dir/bin/xdg-open"
mkfifo "$dir/asked"

# window_of NAME: the visible window of that title, once it is there.
window_of() { timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
# window_gone WINDOW: until it is no longer shown.
window_gone() {
  local tries=0
  while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
    tries=$((tries + 1))
    ((tries < 300)) || fail "window $1 stays"
    sleep 0.1
  done
}

(cd "$dir" && PATH="$dir/bin:$PATH" exec "$bin/quillon470") &
pids+=($!)
app=$!
main=$(window_of "Quillon 470")
[ -n "$main" ] || fail "no window"
# No window manager: keys go to the window under the pointer, which a click
# makes active. "Archiv…" sits above "Schliessen".
xdotool mousemove --window "$main" 357 303 click 1
dialog=$(window_of Archiv)
[ -n "$dialog" ] || fail "\"Archiv…\" opened no dialog"
xdotool mousemove --window "$dialog" 300 16 click 1
mkdir -p "$shots"
xwd -id "$dialog" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/archive-dialog.png"

# The list has the focus with the newest image chosen that can be: Up
# would reach the damaged one, which stays unchosen; Down twice goes to
# the older image. Tab to the file type, Down to "ZIV 2000", Enter presses
# "Transferdatei erstellen".
xdotool key Up Down Tab Down Return
files=$(window_of "Transferdatei für Messdaten")
[ -n "$files" ] || fail "no file dialog"
xdotool key ctrl+a
xdotool type --delay 5 "$dir/aus-dem-archiv.dat"
xdotool key Return
window_gone "$files"
# The file is saved once the file dialog has gone: whole, under its name.
tries=0
until [ -f "$dir/aus-dem-archiv.dat" ]; do
  tries=$((tries + 1))
  ((tries < 300)) || fail "no file made"
  sleep 0.1
done
"$bin/quillon470-cli" --from-archive "$older" /E3 "$dir/cli.dat" >/dev/null
cmp "$dir/aus-dem-archiv.dat" "$dir/cli.dat" || fail "the file differs from --from-archive's"

# "Ordner öffnen" (its middle), then Escape closes the dialog.
xdotool mousemove --window "$dialog" 235 343 click 1
asked=$(timeout 30 cat "$dir/asked") || fail "xdg-open was not started"
[ "$asked" = "1|$archive" ] || fail "xdg-open was asked: $asked"
xdotool key Escape
window_gone "$dialog"
xdotool mousemove --window "$main" 357 333 click 1
wait "$app" || fail "the window ended with $?"
echo "made $(wc -c <"$dir/aus-dem-archiv.dat") bytes from $older, as --from-archive does"
