#!/usr/bin/env bash
# The Windows side: cross-builds the core, quillon470-cli.exe and the unit
# tests with mingw-w64 into build-win/, then runs them under Wine, and runs
# the .exe end to end against kt470-sim (built for Linux in build-winhost/)
# through a Wine COM port and the adapter's registry key, and fetch-bench
# against the Windows CLI. Installs what is missing first. Ends with
# "N passed, N failed"; exits non-zero on a failure.
#
#   Q470_WINE_PARTS   the parts to run (default: unit console e2e window
#                     installer bench)
#   Q470_WINE_REPEAT  run the e2e and window parts N times in a row,
#                     stopping at the first failure (tests that wait: 50)
#   Q470_BENCH_RECORDS  records of the paced fetch of the bench (default 100)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
STARTED=$(date +%s.%N)

PACKAGES=(cmake ninja-build g++ googletest g++-mingw-w64-x86-64-posix wine wine64 xvfb x11-apps netpbm wixl unzip
  xdotool)
scripts/install-packages.sh "${PACKAGES[@]}"
INSTALLED=$(date +%s.%N)

BUILD_WIN=${BUILD_WIN:-build-win}
BUILD_HOST=${BUILD_HOST:-build-winhost}
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
GTEST_PREFIX=$ROOT/$BUILD_WIN/googletest-install

if [ ! -f "$GTEST_PREFIX/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "== GoogleTest for mingw"
  cmake -S /usr/src/googletest -B "$BUILD_WIN/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$GTEST_PREFIX" >/dev/null
  cmake --build "$BUILD_WIN/googletest" -j"$(nproc)" >/dev/null
  cmake --install "$BUILD_WIN/googletest" >/dev/null
fi

echo "== Cross-building for Windows in $BUILD_WIN"
# The tests are listed by program, not discovered: discovery would run every
# .exe under Wine during the build.
cmake -S . -B "$BUILD_WIN" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
  -DGTest_DIR="$GTEST_PREFIX/lib/cmake/GTest" ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$BUILD_WIN" -j"$(nproc)"

echo "== kt470-sim for the build host in $BUILD_HOST"
cmake -S . -B "$BUILD_HOST" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_WINDOW=OFF \
  -DQUILLON_BUILD_TESTS=OFF ${CMAKE_EXTRA_ARGS:-} >/dev/null
PARTS=" ${Q470_WINE_PARTS:-unit console e2e window installer bench} "
REPEAT=${Q470_WINE_REPEAT:-1}
wants() { [[ $PARTS == *" $1 "* ]]; }
HOST_TARGETS=(kt470-sim)
if wants bench; then HOST_TARGETS+=(fetch-bench wait-bench); fi
cmake --build "$BUILD_HOST" -j"$(nproc)" --target "${HOST_TARGETS[@]}"
BUILT=$(date +%s.%N)

WIN_BIN=$ROOT/$BUILD_WIN/bin
SIM=$ROOT/$BUILD_HOST/bin/kt470-sim
# The version the build took from CMakeLists.txt, as the packages name it
# (1.2.18) and as the programs show it (1.2,018), for the tests that look
# for it.
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_WIN/CMakeCache.txt")
IFS=. read -r VERSION_MAJOR VERSION_MINOR VERSION_PATCH <<<"$VERSION"
SHOWN_VERSION=$(printf '%d.%d,%03d' "$VERSION_MAJOR" "$VERSION_MINOR" "$VERSION_PATCH")

# Each .exe must run on its own: only system DLLs may be imported.
own_dlls() {
  x86_64-w64-mingw32-objdump -p "$WIN_BIN/$1" | awk '/DLL Name:/ {print $3}' |
    grep -viE '^(kernel32|advapi32|msvcrt|user32|gdi32|comctl32|comdlg32|shell32|ucrtbase|api-ms-win-.*)\.dll$' || true
}

# One Wine prefix for this run, thrown away at the end. The server is started
# first, with its output in a file: Wine's helper processes inherit the
# output of whichever program starts them, and a pipe they hold never ends.
RUN_DIR=$(mktemp -d /tmp/q470-wine.XXXXXX)
export WINEPREFIX=$RUN_DIR/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
unset KT470_PORT WAYLAND_DISPLAY
SIM_PIDS=()
XVFB_PID=""
cleanup() {
  local pid
  for pid in "${SIM_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$RUN_DIR"
}
trap cleanup EXIT

# A display of its own for the window (Xvfb picks a free number itself);
# there is no window manager, so Wine draws the frames.
mkfifo "$RUN_DIR/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$RUN_DIR/display" 2>"$RUN_DIR/xvfb.log" &
XVFB_PID=$!
read -r display_number <"$RUN_DIR/display" || display_number=""
if [ -z "$display_number" ]; then
  echo "Xvfb did not start: $(cat "$RUN_DIR/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$display_number"

echo "== Wine prefix in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p >"$RUN_DIR/wineserver.log" 2>&1
wineboot -i >"$RUN_DIR/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
PREFIX_READY=$(date +%s.%N)

PASSED=0
FAILED=0
pass() {
  PASSED=$((PASSED + 1))
  echo "PASS  $1"
}
fail() {
  FAILED=$((FAILED + 1))
  echo "FAIL  $1"
}

for program in quillon470-cli.exe quillon470.exe; do
  imports=$(own_dlls "$program")
  if [ -z "$imports" ]; then pass "$program needs no DLL beside it"; else fail "$program imports: $imports"; fi
done

# kt470-sim on a Wine COM port: start_sim NAME PORT [sim options...]. Waits
# for the device path line, so the port is there when the function returns.
start_sim() {
  local name=$1 port=$2
  shift 2
  rm -f "$RUN_DIR/$name.log" "$RUN_DIR/$name.saved"
  : >"$RUN_DIR/$name.log"
  "$SIM" --memory "${SIM_MEMORY:-$ROOT/tests/e2e/sessions/ziv_E3/memory.txt}" \
    --link "$WINEPREFIX/dosdevices/com$port" --log "$RUN_DIR/$name.log" --save "$RUN_DIR/$name.saved" "$@" \
    >"$RUN_DIR/$name.path" 2>"$RUN_DIR/$name.stderr" &
  SIM_PIDS+=($!)
  local i
  for i in $(seq 100); do
    [ -s "$RUN_DIR/$name.path" ] && return 0
    sleep 0.05
  done
  echo "kt470-sim did not start: $(cat "$RUN_DIR/$name.stderr")" >&2
  return 1
}
stop_sims() {
  local pid
  for pid in "${SIM_PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SIM_PIDS=()
  rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
}

if wants unit; then
echo "== Unit tests under Wine"
start_sim unit-device 3
for program in "$WIN_BIN"/windows_*_tests.exe; do
  name=$(basename "$program" .exe)
  # Files, not pipes, for the output (see above); the COM port and the
  # registry cases are safe here, in a throw-away prefix.
  if Q470_TEST_COM=3 Q470_REGISTRY_TESTS=1 timeout 300 wine "$program" \
      >"$RUN_DIR/$name.txt" 2>&1; then
    pass "$name ($(grep -m1 -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$RUN_DIR/$name.txt" || true))"
  else
    fail "$name"
    grep -E -A6 '(Failure|^\[  FAILED  \])$' "$RUN_DIR/$name.txt" | head -60 || tail -20 "$RUN_DIR/$name.txt"
  fi
done
stop_sims
fi

# A console of its own: Wine makes one of the pseudo-terminal that script(1)
# gives it. Its output still lands in a file.
if wants console; then
name=console_win32_tests
if LC_ALL=C.UTF-8 timeout 300 script -qec "wine $WIN_BIN/$name.exe" "$RUN_DIR/$name.txt" \
    </dev/null >/dev/null 2>&1; then
  pass "$name ($(grep -m1 -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$RUN_DIR/$name.txt" || true))"
else
  fail "$name"
  grep -a -E -A6 '(Failure|FAILED  \])' "$RUN_DIR/$name.txt" | head -60 || tail -20 "$RUN_DIR/$name.txt"
fi
fi

# shellcheck source=../tests/wine/wine_helpers.sh
source "$ROOT/tests/wine/wine_helpers.sh"
for round in $(seq "$REPEAT"); do
  [ "$REPEAT" -eq 1 ] || echo "== Round $round of $REPEAT"
  if wants e2e; then
    echo "== End to end under Wine: quillon470-cli.exe, the registry and a COM port"
    # shellcheck source=../tests/wine/wine_e2e.sh
    source "$ROOT/tests/wine/wine_e2e.sh"
  fi
  if wants window; then
    echo "== The window under Wine: quillon470.exe driven by window_driver.exe"
    # shellcheck source=../tests/wine/wine_window.sh
    source "$ROOT/tests/wine/wine_window.sh"
  fi
  [ "$FAILED" -eq 0 ] || break
done
[ "$REPEAT" -eq 1 ] || echo "== $((round - (FAILED > 0 ? 1 : 0))) rounds passed in a row"

if wants installer; then
echo "== The installer under Wine: installed over an older version, used, removed"
# shellcheck source=../tests/wine/wine_installer.sh
source "$ROOT/tests/wine/wine_installer.sh"
fi

# Figures, not a pass/fail test: the waits of the Windows CLI against the
# same byte-paced device as fetch-bench on Linux. Fails only when the
# fetches do.
if wants bench; then
echo "== fetch-bench under Wine: quillon470-cli.exe against a byte-paced device"
if "$ROOT/$BUILD_HOST/bin/fetch-bench" --wine "$WIN_BIN/quillon470-cli.exe" --com 9 \
    --paced-records "${Q470_BENCH_RECORDS:-100}" >"$RUN_DIR/fetch-bench.txt" 2>&1; then
  pass "fetch-bench under Wine"
else
  fail "fetch-bench under Wine"
fi
sed 's/^/      /' "$RUN_DIR/fetch-bench.txt"
echo "== wait-bench under Wine: --wait, the wake-ups while waiting and how soon the job starts"
for how in --registry ""; do
  # shellcheck disable=SC2086  # no argument for the port that appears as a link
  if "$ROOT/$BUILD_HOST/bin/wait-bench" --wine "$WIN_BIN/quillon470-cli.exe" --com 7 $how \
      >"$RUN_DIR/wait-bench.txt" 2>&1; then
    pass "wait-bench under Wine ${how:---port}"
  else
    fail "wait-bench under Wine ${how:---port}"
  fi
  sed 's/^/      /' "$RUN_DIR/wait-bench.txt"
done
fi

FINISHED=$(date +%s.%N)
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
echo "== Times: packages $(seconds "$STARTED" "$INSTALLED") s, builds $(seconds "$INSTALLED" "$BUILT") s," \
  "Wine prefix $(seconds "$BUILT" "$PREFIX_READY") s, Wine tests $(seconds "$PREFIX_READY" "$FINISHED") s;" \
  "whole Wine stage $(seconds "$INSTALLED" "$FINISHED") s without and $(seconds "$STARTED" "$FINISHED") s with the package installation"
echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
