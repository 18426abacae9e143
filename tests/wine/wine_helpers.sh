# What the end-to-end cases under Wine (wine_e2e.sh, wine_window.sh) share:
# the program folder, the registry keys, the cases and their checks. Sourced
# once by scripts/test-windows.sh, which provides ROOT, RUN_DIR, WIN_BIN, a
# Wine prefix with its server running, start_sim/stop_sims, and pass/fail.
#
# kt470-sim runs on Linux; the prefix's dosdevices/comN links to its
# pseudo-terminal, and "PortName" in the adapter's registry key names that
# port, so the program's own registry lookup and COM port code do the work.

# The device sessions of the Linux end-to-end test (tests/e2e/sessions).
SESSIONS=$ROOT/tests/e2e/sessions
WIN_FIXTURES=$ROOT/tests/wine/fixtures
PROGRAM_DIR=$RUN_DIR/program
mkdir -p "$PROGRAM_DIR"
cp "$WIN_BIN/quillon470-cli.exe" "$PROGRAM_DIR/"  # ZIVID.txt lands beside it

USB_KEY='HKLM\SYSTEM\CurrentControlSet\Enum\USB'
COMPOSITE_DEVICE="$USB_KEY\\Vid_10C4&Pid_830F&Mi_00"
PLAIN_DEVICE="$USB_KEY\\Vid_10C4&Pid_830F"

# A Windows path for a file of the build host: drive Z: is its root.
win_path() { printf 'Z:%s' "${1//\//\\}"; }

# set_port_names COMPOSITE PLAIN: the "PortName" of the composite-form and
# of the plain-form key; an empty argument leaves that key out.
set_port_names() {
  wine reg delete "$COMPOSITE_DEVICE" /f >/dev/null 2>&1 || true
  wine reg delete "$PLAIN_DEVICE" /f >/dev/null 2>&1 || true
  if [ -n "$1" ]; then
    wine reg add "$COMPOSITE_DEVICE\\0001_00\\Device Parameters" /v PortName /d "$1" /f >/dev/null 2>&1
  fi
  if [ -n "$2" ]; then
    wine reg add "$PLAIN_DEVICE\\0001\\Device Parameters" /v PortName /d "$2" /f >/dev/null 2>&1
  fi
}

# begin_case NAME [--keep-archive]: every case starts with an empty archive,
# as on a machine that never fetched (a fetch reads the whole device, not
# only what an image lacks), unless it goes on from the cases before.
begin_case() {
  CASE_NAME=$1
  CASE_NUMBER=$((${CASE_NUMBER:-0} + 1))
  CASE_DIR=$RUN_DIR/cases/$CASE_NUMBER
  CASE_PROBLEMS=()
  mkdir -p "$CASE_DIR"
  if [ "${2:-}" != --keep-archive ]; then
    rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Quillon470/archive
  fi
}

end_case() {
  stop_sims
  if [ ${#CASE_PROBLEMS[@]} -eq 0 ]; then
    pass "$CASE_NAME${1:+ ($1)}"
    return
  fi
  fail "$CASE_NAME"
  local problem
  for problem in "${CASE_PROBLEMS[@]}"; do echo "      $problem"; done
  echo "      stdout: $(cat -v "$CASE_DIR/out" 2>/dev/null)"
  echo "      stderr: $(cat -v "$CASE_DIR/err" 2>/dev/null)"
  # The window's own output and exit status, where the case started one:
  # the run's folder goes when the stage ends.
  if [ -f "$CASE_DIR/window-output" ]; then
    echo "      window exit status: ${WINDOW_RC:-still running}"
    echo "      window output: $(tail -c 2000 "$CASE_DIR/window-output" | cat -v)"
  fi
}

# run_cli ARGS...: the program from its own folder (CLI_DIR, by default
# PROGRAM_DIR), output into the case's files (never a pipe: Wine's helper
# processes would hold it open). Its console output is text, so on Windows
# its lines end in CR LF.
run_cli() {
  local rc=0 start end dir=${CLI_DIR:-$PROGRAM_DIR}
  rm -f "$dir/ZIVID.txt"
  start=$(date +%s.%N)
  (cd "$CASE_DIR" && exec timeout 120 wine "$dir/quillon470-cli.exe" "$@" \
    >"$CASE_DIR/out" 2>"$CASE_DIR/err") || rc=$?
  end=$(date +%s.%N)
  CLI_RC=$rc
  CLI_SECONDS=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
}

expect_status() {
  [ "$CLI_RC" -eq "$1" ] || CASE_PROBLEMS+=("exit status $CLI_RC, expected $1")
}

# expect_file WHAT ACTUAL EXPECTED: byte for byte.
expect_file() {
  if [ ! -f "$2" ]; then
    CASE_PROBLEMS+=("$1: $2 is missing")
  elif ! cmp -s "$2" "$3"; then
    CASE_PROBLEMS+=("$1 differs from $3: $(cmp "$2" "$3" 2>&1 | head -1 || true)")
  fi
}

# expect_text WHAT FILE TEXT: the file holds exactly TEXT.
expect_text() {
  printf '%s' "$3" >"$CASE_DIR/expected-text"
  expect_file "$1" "$2" "$CASE_DIR/expected-text"
}

expect_no_file() {
  [ ! -e "$2" ] || CASE_PROBLEMS+=("$1: $2 should not exist")
}

# The transfer file a session expects; the ZIV header carries the date of
# the fetch.
expected_with_today() {
  sed "s/@HEUTE@/$(date +%Y-%m-%d)/g" "$SESSIONS/$1/expected/mess.dat" >"$CASE_DIR/expected-$1.dat"
  printf '%s' "$CASE_DIR/expected-$1.dat"
}


# read_session DIR: the session's params.txt (tests/e2e/sessions/README.md)
# into SESSION_CLI and SESSION_SIM (arrays) and SESSION_EXIT; a line it does
# not understand is a problem of the case.
read_session() {
  local key rest
  SESSION_CLI=()
  SESSION_SIM=()
  SESSION_EXIT=0
  while read -r key rest || [ -n "$key" ]; do
    case $key in
      "" | "#"*) ;;
      cli) read -r -a SESSION_CLI <<<"$rest" ;;
      sim) read -r -a SESSION_SIM <<<"$rest" ;;
      exit) SESSION_EXIT=$rest ;;
      *) CASE_PROBLEMS+=("params.txt: $key $rest") ;;
    esac
  done <"$1/params.txt"
}

# with_crlf FILE: the lines of FILE as the Windows program writes them to
# its console; nothing when FILE is missing.
with_crlf() {
  [ -f "$1" ] && LC_ALL=C sed 's/$/\r/' "$1"
  return 0
}

# files_under DIR: the files below DIR, relative to it, sorted.
files_under() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
