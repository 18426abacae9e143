#!/bin/sh
# The real window closed (as by its close box) while its command-line job
# waits for a silent device: the window stays until the job has ended, and
# the program ends with the job's exit status (1, no answer), not with a
# close's 0. Run on a display of its own (on_xvfb.sh):
#   close_during_job_test.sh BIN_FOLDER CLOSE_WINDOW KT470_SIM MEMORY_FILE
set -eu
bin=$1
close_window=$2
sim_program=$3
memory=$4
dir=$(mktemp -d)
app=""
sim=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "close_during_job_test: $*" >&2
  exit 1
}
# wait_for COMMAND...: until the command succeeds, 30 s at most.
wait_for() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || return 1
    sleep 0.05
  done
}

: >"$dir/sim.log"
"$sim_program" --memory "$memory" --log "$dir/sim.log" --no-answer R004 >"$dir/sim.path" &
sim=$!
wait_for test -s "$dir/sim.path" || fail "kt470-sim did not start"

XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" KT470_PORT=$(head -1 "$dir/sim.path") \
  "$bin/quillon470" /E3 "$dir/mess.dat" &
app=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillon 470$' | head -1)
[ -n "$window" ] || fail "no window"
# The job runs once the device has its first request.
wait_for grep -q R004 "$dir/sim.log" || fail "the job did not start"
"$close_window" "$window" || fail "close_window failed"

# The job's box comes while the window is still there.
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Informationen$' | head -1)
[ -n "$box" ] || fail "no box \"Informationen\": the window went before the job had ended"
kill -0 "$app" 2>/dev/null || fail "the program ended before the job had"
xdotool search --onlyvisible --name '^Quillon 470$' >/dev/null || fail "the window went during the job"
xdotool windowfocus --sync "$box" key Return

status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 1 ] || fail "exit status $status, expected the job's 1"
echo "closed during its job, the window ended with the job's exit status 1"
