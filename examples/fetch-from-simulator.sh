#!/usr/bin/env bash
# One fetch, start to end: kt470-sim plays the demo KT470 on a pseudo-terminal
# and quillon470-cli fetches its measurements into a "ZIV 2000" transfer file.
#   examples/fetch-from-simulator.sh [PROGRAM_FOLDER [TRANSFER_FILE]]
set -euo pipefail
bin=${1:-build/bin}
out=${2:-messdaten.dat}
coproc sim { exec "$bin/kt470-sim" --memory "$(dirname "$0")/demo-memory.txt"; }
trap 'kill "$sim_PID"' EXIT
read -r port <&"${sim[0]}"  # the simulator's first line: its device, /dev/pts/N
"$bin/quillon470-cli" --port "$port" /E3 "$out"
echo "$out: $(wc -l <"$out") lines, the device's ZIV identification in $bin/ZIVID.txt"
