#!/bin/sh
# F1 in the real window hands the handbook beside the program to the
# desktop's browser, and the window looks as before. Run on a display of its
# own (on_xvfb.sh): f1_handbook_test.sh BIN_FOLDER. A stand-in xdg-open first
# on PATH writes what it was asked to open into a FIFO; reading the FIFO
# waits for exactly that.
set -eu
bin=$1
dir=$(mktemp -d)
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "f1_handbook_test: $*" >&2
  exit 1
}

# The window's picture once two in a row are the same (a click's repaint done).
settled_look() {
  previous="" tries=0
  while [ "$tries" -lt 50 ]; do
    current=$(xwd -id "$1" -silent | md5sum)
    [ "$current" = "$previous" ] && break
    previous=$current tries=$((tries + 1))
  done
  echo "$current"
}

mkdir "$dir/bin"
cat >"$dir/bin/xdg-open" <<STANDIN
#!/bin/sh
printf '%s|%s\n' "\$#" "\$1" >'$dir/asked'
STANDIN
chmod +x "$dir/bin/xdg-open"
mkfifo "$dir/asked"

PATH="$dir/bin:$PATH" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
  KT470_PORT="$dir/no-port" "$bin/quillon470" &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillon 470$' | head -1)
[ -n "$window" ] || fail "no window"
# No window manager: the keys go to the window under the pointer, which a
# click on the heading makes active.
xdotool mousemove --window "$window" 200 20 click 1
before=$(settled_look "$window")

xdotool key F1
asked=$(timeout 30 cat "$dir/asked") || fail "xdg-open was not started"
[ "$asked" = "1|$bin/handbuch.html" ] || fail "xdg-open was asked: $asked"

after=$(settled_look "$window")
[ "$before" = "$after" ] || fail "the window changed its look"
kill -0 "$app" 2>/dev/null || fail "the window ended"
echo "F1 opened $bin/handbuch.html"
