#!/usr/bin/env bash
# The main job end to end: installs what is missing, builds, starts the
# bundled KT470 simulator with the demo memory, and fetches its measurement
# records into a transfer file (default type ZIV 2000; pass /E1 or /E2 for
# the other types).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
SWITCH=${1:-/E3}
OUT_DIR=${OUT_DIR:-$PWD/build/demo}
mkdir -p "$OUT_DIR"
OUT="$OUT_DIR/messdaten.dat"

LOG="$OUT_DIR/kt470-sim.log"
: > "$LOG"
coproc SIM { exec build/bin/kt470-sim --memory examples/demo-memory.txt --log "$LOG" --pace --latency 5; }
trap 'kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true' EXIT
read -r PORT <&"${SIM[0]}"
echo "== KT470 simulator on $PORT"

echo "== quillon470-cli --port $PORT $SWITCH $OUT"
build/bin/quillon470-cli --port "$PORT" "$SWITCH" "$OUT"
echo
echo "== Transfer file: $OUT ($(wc -l < "$OUT") lines)"
head -n 25 "$OUT" | iconv -f CP1252 -t UTF-8 | tr -d '\r'
echo "..."
echo "== ZIVID.txt: build/bin/ZIVID.txt"
echo "== Commands the device received: $LOG"
