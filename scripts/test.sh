#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
# the Windows build under Wine, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

SUMMARY=$(mktemp)
trap 'rm -f "$SUMMARY"' EXIT
# Adds a stage's counts from its closing line ("...N tests failed out of M"
# from ctest, "N passed, N failed" from the scripts).
count() {
  tee /dev/stderr | awk -v sum="$SUMMARY" '
    /tests passed, [0-9]+ tests failed out of/ { f=$4; t=$NF; p=t-f }
    /^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed/ { sub(/^[A-Za-z]+: /, ""); p=$1; f=$3 }
    END { if (p != "") print p, f >> sum }'
}

scripts/setup.sh
echo "== Tests"
ctest --test-dir build --output-on-failure -j2 2>&1 | count

echo "== Tests under AddressSanitizer + UndefinedBehaviorSanitizer"
BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_EXTRA_ARGS="-DQUILLON_SANITIZE=ON" scripts/setup.sh
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2 2>&1 | count

echo "== Windows: cross-build, unit tests and end-to-end tests under Wine"
scripts/test-windows.sh 2>&1 | count

echo "== Fuzz targets, a short run each (scripts/fuzz.sh --help for long runs)"
scripts/fuzz.sh 2>&1 | count

echo  # the fuzzers may leave their progress line open
awk '{ p += $1; f += $2 } END { printf "Summe: %d passed, %d failed\n", p, f }' "$SUMMARY"
