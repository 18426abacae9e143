#!/usr/bin/env bash
# Takes the handbook's pictures of the running programs: the Qt window on a
# virtual X display of its own (Xvfb), driven with xdotool against kt470-sim
# playing the demo memory, and (with --wine) the Win32 window under Wine.
# xwd takes each picture, netpbm makes it a PNG. The pictures are kept in
# docs/handbook/handbuch-bilder/, so the package builds need no display;
# run this again when the window or a box changes, look at the pictures,
# and commit them.
#
#   scripts/handbook-screenshots.sh [--wine] [OUT_DIR]
#
# BUILD_DIR (default build) holds quillon470 and kt470-sim; BUILD_WIN
# (default build-win) quillon470.exe for --wine (scripts/test-windows.sh
# builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

WINE=0
if [ "${1:-}" = "--wine" ]; then
  WINE=1
  shift
fi
OUT=$(mkdir -p "${1:-docs/handbook/handbuch-bilder}" && cd "${1:-docs/handbook/handbuch-bilder}" && pwd)
BIN=$(cd "${BUILD_DIR:-build}" && pwd)/bin
WIN_BIN=$(cd "${BUILD_WIN:-build-win}" 2>/dev/null && pwd)/bin
for tool in Xvfb xdotool xwininfo xwd xwdtopnm pnmcut ppmhist pnmtopng gzip od; do
  command -v "$tool" >/dev/null || { echo "handbook-screenshots.sh: $tool is missing" >&2; exit 1; }
done

# The office's folder, as the file dialog shows it: a fixed name and files
# of a fixed date, so that the pictures stay the same from run to run. The
# archive's images get fixed dates too (restamp below).
OFFICE=/tmp/Quillon470-Beispiel
rm -rf "$OFFICE"
mkdir -p "$OFFICE"
printf 'voriger Abruf\r\n' >"$OFFICE/messdaten.dat"
cp tests/wine/fixtures/kunden.dat "$OFFICE/kunden.dat"
touch -d '2026-12-01 07:30' "$OFFICE"/*.dat
WORK=$(mktemp -d)
mkdir -p "$WORK/home" "$WORK/run"
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ "$WINE" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$WORK" "$OFFICE"
}
trap cleanup EXIT

# Xvfb names its display once it is ready (-displayfd).
mkfifo "$WORK/run/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/run/display" \
  2>"$WORK/run/xvfb.log" &
PIDS+=($!)
read -r number <"$WORK/run/display"
export DISPLAY=":$number"

# A fresh user: no stored file names or position, an empty archive.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
unset KT470_PORT

# start_sim ARGS...: kt470-sim with the demo memory; its path into PORT.
start_sim() {
  coproc SIM { exec "$BIN/kt470-sim" --memory examples/demo-memory.txt --log "$WORK/run/device.log" "$@"; }
  PIDS+=("$SIM_PID")
  read -r PORT <&"${SIM[0]}"
}

# window_of NAME: the id of the visible window whose title is NAME, once it is there.
window_of() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -1
}

# window_gone WINDOW: waits until the window is no longer shown (a box
# answered), so that the next click reaches the main window.
window_gone() {
  local tries=0
  while xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; do
    tries=$((tries + 1))
    ((tries < 300)) || { echo "handbook-screenshots.sh: window $1 stays" >&2; exit 1; }
    sleep 0.1
  done
}

# all_painted WINDOW...: each window shows more than a few colours in the
# last screen taken: a window mapped but not yet painted is one colour.
all_painted() {
  local id
  for id in "$@"; do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$(pnmcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" "$WORK/run/screen.ppm" |
      ppmhist -noheader | wc -l)" -gt 3 ] || return 1
  done
}

# shot FILE WINDOW...: the screen cut to the windows given (and a margin),
# taken again until two pictures in a row are the same and every window has
# painted.
shot() {
  local file=$1
  shift
  local left=100000 top=100000 right=0 bottom=0 id x y w h
  for id in "$@"; do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    x=$X y=$Y w=$WIDTH h=$HEIGHT
    ((x < left)) && left=$x
    ((y < top)) && top=$y
    ((x + w > right)) && right=$((x + w))
    ((y + h > bottom)) && bottom=$((y + h))
  done
  left=$((left > 8 ? left - 8 : 0)) top=$((top > 8 ? top - 8 : 0))
  local previous="" current tries=0
  while :; do
    xwd -root -silent | xwdtopnm 2>/dev/null >"$WORK/run/screen.ppm"
    current=$(pnmcut -left "$left" -top "$top" -right $((right + 7)) -bottom $((bottom + 7)) \
      "$WORK/run/screen.ppm" | pnmtopng | base64 -w0)
    [ "$current" = "$previous" ] && all_painted "$@" && break
    previous=$current
    tries=$((tries + 1))
    ((tries < 50)) || { echo "handbook-screenshots.sh: $file never settled" >&2; exit 1; }
  done
  printf '%s' "$current" | base64 -d >"$OUT/$file"
  echo "== $OUT/$file"
  # The page gives each picture its size (a test compares).
  if [ "$OUT" = "$ROOT/docs/handbook/handbuch-bilder" ]; then
    local width height  # from the PNG's header
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$OUT/$file")
    sed -i "s#\(src=\"handbuch-bilder/$file\"\) width=\"[0-9]*\" height=\"[0-9]*\"#\1 width=\"$width\" height=\"$height\"#" \
      "$ROOT/docs/handbook/handbuch.html"
  fi
}

# wait_for_line PATTERN FILE: until FILE (the device's log) has such a line.
wait_for_line() {
  local follower
  exec {follower}< <(exec timeout 60 tail -n +1 -f "$2")
  local tail_pid=$!
  grep -q -m1 -- "$1" <&"$follower" || { echo "handbook-screenshots.sh: no $1 in $2" >&2; exit 1; }
  kill "$tail_pid" 2>/dev/null || true
  exec {follower}<&-
}

# click WINDOW X Y: a click at a place of the form (client coordinates).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

MAIN_TITLE="Quillon 470"

# start_window: the Qt window; its id into main, its process into window_pid.
start_window() {
  (cd "$OFFICE" && exec "$BIN/quillon470") &
  window_pid=$!
  PIDS+=("$window_pid")
  main=$(window_of "$MAIN_TITLE")
}

# close_window WINDOW PID: "Schliessen", then the program's end.
close_window() {
  click "$1" 357 333
  wait "$2"
}

# --- The Qt window -------------------------------------------------------
start_sim --pace --no-answer R302:6
export KT470_PORT=$PORT
start_window
shot fenster-linux.png "$main"

# The file dialog of the measurement file: F4 in its field.
click "$main" 100 150
xdotool key F4
dialog=$(window_of "Transferdatei für Messdaten")
shot dateiauswahl.png "$main" "$dialog"
xdotool key Escape
window_gone "$dialog"

# The confirmation before a send, answered "Nein".
click "$main" 130 305
box=$(window_of "Bestätigung")
shot bestaetigung.png "$main" "$box"
xdotool key Escape
window_gone "$box"

# A fetch into a file of the example folder; the device leaves the sixth
# record unanswered, so the window waits with the count in its status line.
click "$main" 100 150
xdotool key ctrl+a
xdotool type "$OFFICE/messdaten.dat"
click "$main" 130 335
wait_for_line '^R302    5$' "$WORK/run/device.log"
shot abruf-laeuft.png "$main"
# Its box after the time-out; Qt leaves a box shown during a job unpainted
# on a display without a window manager, so the error box is Wine's below.
box=$(window_of "Informationen")
xdotool key Return
window_gone "$box"
close_window "$main" "$window_pid"

# --- The archive's dialog ------------------------------------------------
# Three fetches of two devices, given fixed dates, and a damaged image.
ARCHIVE=$XDG_DATA_HOME/Quillon470/archive

# fetch_image MEMORY: one fetch by the CLI; the new image's path into IMAGE.
fetch_image() {
  coproc FETCH_SIM { exec "$BIN/kt470-sim" --memory "$1"; }
  local sim=$FETCH_SIM_PID port before
  PIDS+=("$sim")
  read -r port <&"${FETCH_SIM[0]}"
  before=$(ls "$ARCHIVE" 2>/dev/null || true)
  "$BIN/quillon470-cli" --port "$port" /E3 "$WORK/run/abruf.dat" >/dev/null
  kill "$sim"
  wait "$sim" 2>/dev/null || true
  IMAGE=$ARCHIVE/$(comm -13 <(printf '%s\n' "$before") <(ls "$ARCHIVE"))
}

# restamp IMAGE "YYYY-MM-DD hh:mm:ss": the image as if fetched then, under
# the name the archive gives that time; the checksum (CRC-32, the one gzip
# keeps in its trailer) made again.
restamp() {
  local stamp=$2 name body
  name=$(date -d "$stamp" +%Y%m%d-%H%M%S)-${1##*/????????-??????-}
  body=$(mktemp)
  head -c -16 "$1" | sed "s/^fetched .*\r\$/fetched $stamp\r/" >"$body"
  { cat "$body"; printf 'crc32 %s\r\n' "$(gzip -c <"$body" | tail -c8 | head -c4 | od --endian=little -An -tx4 | tr -d ' ')"; } \
    >"$ARCHIVE/$name"
  rm -f "$body" "$1"
  touch -d "$stamp" "$ARCHIVE/$name"
}

fetch_image examples/demo-memory.txt
restamp "$IMAGE" "2026-11-27 16:05:12"
fetch_image tests/e2e/sessions/ziv_E3/memory.txt
restamp "$IMAGE" "2026-11-30 15:47:03"
fetch_image examples/demo-memory.txt
restamp "$IMAGE" "2026-12-01 07:12:40"
# Cut short: listed, never chosen.
damaged=$ARCHIVE/20261128-101500-ZIV_KT470_0471123.kt470.txt
head -c 300 "$ARCHIVE/20261201-071240-ZIV_KT470_0471123.kt470.txt" >"$damaged"
touch -d "2026-11-28 10:15:00" "$damaged"
"$BIN/quillon470-cli" --archive-list >/dev/null 2>&1 || [ $? -eq 3 ] ||
  { echo "handbook-screenshots.sh: the archive is not as made" >&2; exit 1; }

start_window
click "$main" 357 303
dialog=$(window_of Archiv)
# Without a window manager nothing frames the dialog: the window behind,
# which it does not quite cover, goes aside for the picture.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool windowmove "$main" 2000 2000
shot archiv-linux.png "$dialog"
xdotool windowmove "$main" "$X" "$Y"
xdotool key Escape
window_gone "$dialog"
close_window "$main" "$window_pid"

# --- The Win32 window under Wine -----------------------------------------
[ "$WINE" = 1 ] || exit 0
unset KT470_PORT  # the Windows window looks for the adapter in the registry: there is none
[ -f "$WIN_BIN/quillon470.exe" ] || { echo "handbook-screenshots.sh: no $WIN_BIN/quillon470.exe" >&2; exit 1; }
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p >"$WORK/run/wineserver.log" 2>&1
wineboot -i >"$WORK/run/wineboot.log" 2>&1
# No window manager: Wine draws the frames itself, as Windows would.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
cp "$WIN_BIN/quillon470.exe" "$WORK/run/"

# start_wine_window ARGS...: quillon470.exe; its process into window_pid.
start_wine_window() {
  (cd "$WORK/run" && exec wine "$WORK/run/quillon470.exe" "$@" >"$WORK/run/wine-window.log" 2>&1) &
  window_pid=$!
  PIDS+=("$window_pid")
}

start_wine_window
main=$(window_of "$MAIN_TITLE")
shot fenster-windows.png "$main"
# Wine's frame moves the form's places; ending the Wine session is simpler.
wineserver -k
wait "$window_pid" || true

# The same archive in the Windows program's data folder; "Archiv…" is the
# next stop after "Schliessen", which has the focus.
wine_archive="$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')"
wine_archive="$(winepath -u "$wine_archive")/Quillon470/archive"
mkdir -p "$wine_archive"
cp -p "$ARCHIVE"/*.kt470.txt "$wine_archive/"
start_wine_window
main=$(window_of "$MAIN_TITLE")
xdotool mousemove --window "$main" 200 40 click 1
xdotool key Tab Return
dialog=$(window_of Archiv)
shot archiv-windows.png "$dialog"
wineserver -k
wait "$window_pid" || true

# Started by office software with no adapter plugged in: the error box
# comes at once, over the window.
start_wine_window /E3 'C:\Daten\messdaten.dat'
main=$(window_of "$MAIN_TITLE")
box=$(window_of "Fehler")
shot fehler.png "$main" "$box"
xdotool key Return
wait "$window_pid" || true
