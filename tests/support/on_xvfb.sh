#!/bin/sh
# Runs a command on a virtual X display of its own, so that a window test
# sees what a real X server does with focus, dialogs and painting, which the
# offscreen platform leaves out. Xvfb picks a free display number itself
# (-displayfd), so such tests may run side by side.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
# Blocks until the server is ready and names its display, or has ended.
read -r number <"$dir/display" || number=""
if [ -z "$number" ]; then
  echo "on_xvfb.sh: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit "$status"
