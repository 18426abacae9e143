#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
# the Debian package installed, used and purged, the Windows build under
# Wine, the Windows packages signed with a throwaway certificate and their
# winget manifests checked, every package built twice and compared, and a
# short run of each fuzz target.
# Every stage runs even when an earlier one failed, so one red test does not
# hide the state of the others; the last line adds up all stages, and the
# exit status is not 0 when anything failed or a stage could not run.
set -uo pipefail
cd "$(dirname "$0")/.."

SUMMARY=$(mktemp)
trap 'rm -f "$SUMMARY"' EXIT
BROKEN=()  # stages that ended badly without a count of failed tests

# Adds a stage's counts from its closing line ("...N tests failed out of M"
# from ctest, "N passed, N failed" from the scripts).
# The lines pass through on stdout as they come (tee /dev/stderr would
# reopen a log file and write over it from the start).
count() {
  awk -v sum="$SUMMARY" '
    { print; fflush() }
    /tests passed, [0-9]+ tests failed out of/ { f=$4; t=$NF; p=t-f }
    /^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed/ { sub(/^[A-Za-z]+: /, ""); p=$1; f=$3 }
    END { if (p != "") print p, f >> sum }'
}

# stage NAME COMMAND...: runs the command, counts its tests, and notes a
# stage that failed although its count (if any) shows no failed test.
stage() {
  local name=$1
  shift
  echo "== $name"
  local before
  before=$(awk '{ f += $2 } END { print f + 0 }' "$SUMMARY")
  "$@" 2>&1 | count
  local status=${PIPESTATUS[0]}
  local after
  after=$(awk '{ f += $2 } END { print f + 0 }' "$SUMMARY")
  if [ "$status" -ne 0 ] && [ "$after" -eq "$before" ]; then BROKEN+=("$name (exit status $status)"); fi
}

# Warnings are errors here, not in the users' builds: their compilers may differ.
export CMAKE_EXTRA_ARGS="-DQUILLON_WERROR=ON"
build_and_test() {
  scripts/setup.sh && ctest --test-dir build --output-on-failure -j2
}
build_and_test_sanitized() {
  BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_EXTRA_ARGS="$CMAKE_EXTRA_ARGS -DQUILLON_SANITIZE=ON" \
    scripts/setup.sh &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS=suppressions="$PWD/tests/support/lsan-suppressions.txt" \
      ctest --test-dir build-asan --output-on-failure -j2
}

stage "Tests" build_and_test
stage "Tests under AddressSanitizer + UndefinedBehaviorSanitizer" build_and_test_sanitized
stage "Debian package: built, checked, installed, used and purged" scripts/test-package-deb.sh
stage "Windows: cross-build, unit tests and end-to-end tests under Wine" scripts/test-windows.sh
stage "Windows packages: signed and verified, winget manifests against their schema" \
  env BUILD_WIN=build-win scripts/check-windows-packages.sh
stage "Packages: built twice in two folders, the same bytes" scripts/check-reproducible.sh
stage "Fuzz targets, a short run each (scripts/fuzz.sh --help for long runs)" scripts/fuzz.sh

echo  # the fuzzers may leave their progress line open
for broken in "${BROKEN[@]}"; do echo "Stufe fehlgeschlagen: $broken"; done
awk -v broken=${#BROKEN[@]} '{ p += $1; f += $2 } END { printf "Summe: %d passed, %d failed\n", p, f + broken; exit (f + broken > 0) }' "$SUMMARY"
