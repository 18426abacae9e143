# End-to-end cases of quillon470-cli.exe under Wine. Sourced by
# scripts/test-windows.sh after wine_helpers.sh, once or (Q470_WINE_REPEAT)
# several times.

# --- Every recorded device session, byte for byte as on Linux --------------
# The folders that tests/e2e/session_test.cpp replays on Linux: the program
# runs from a folder of its own (@RUN@) against kt470-sim playing the
# session's memory, and leaves there exactly the files the folder expects.
set_port_names COM5 ""
for session_dir in "$SESSIONS"/*/; do
  session_dir=${session_dir%/}
  session=$(basename "$session_dir")
  begin_case "session $session"
  read_session "$session_dir"
  CLI_DIR=$CASE_DIR/run
  mkdir -p "$CLI_DIR"
  cp "$PROGRAM_DIR/quillon470-cli.exe" "$CLI_DIR/"
  args=()
  for arg in "${SESSION_CLI[@]}"; do
    if [[ $arg == *@RUN@* ]]; then arg=$(win_path "${arg//@RUN@/$CLI_DIR}"); fi
    args+=("$arg")
  done
  SIM_MEMORY=$session_dir/memory.txt start_sim device 5 "${SESSION_SIM[@]}"
  run_cli "${args[@]}"
  unset CLI_DIR
  expect_status "$SESSION_EXIT"
  with_crlf "$session_dir/stdout.txt" >"$CASE_DIR/expected-out"
  with_crlf "$session_dir/stderr.txt" >"$CASE_DIR/expected-err"
  expect_file "standard output" "$CASE_DIR/out" "$CASE_DIR/expected-out"
  expect_file "standard error" "$CASE_DIR/err" "$CASE_DIR/expected-err"
  expect_file "commands" "$RUN_DIR/device.log" "$session_dir/commands.txt"
  mkdir -p "$CASE_DIR/expected"
  while read -r file; do
    mkdir -p "$(dirname "$CASE_DIR/expected/$file")"
    LC_ALL=C sed "s/@HEUTE@/$(date +%Y-%m-%d)/g" "$session_dir/expected/$file" \
      >"$CASE_DIR/expected/$file"
    expect_file "$file" "$CASE_DIR/run/$file" "$CASE_DIR/expected/$file"
  done < <(files_under "$session_dir/expected")
  left=$(files_under "$CASE_DIR/run" | grep -vx 'quillon470-cli.exe' | tr '\n' ' ')
  wanted=$(files_under "$session_dir/expected" | tr '\n' ' ')
  [ "$left" = "$wanted" ] || CASE_PROBLEMS+=("the run left \"$left\", expected \"$wanted\"")
  end_case "${CLI_SECONDS} s"
done

# --- A send: the device's customers replaced by those of the file ----------
# With no image of the device in the archive, the send first reads the whole
# device into one, then deletes.
begin_case "send /S, the measurements kept first"
start_sim device 5
cp "$WIN_FIXTURES/kunden.dat" "$CASE_DIR/"
run_cli /S "$(win_path "$CASE_DIR/kunden.dat")"
expect_status 0
expect_text "status" "$CASE_DIR/out" $'Fertig\r\n'
expect_text "messages" "$CASE_DIR/err" ""
expect_file "commands" "$RUN_DIR/device.log" "$WIN_FIXTURES/expected-send-commands-kept.txt"
stop_sims
# What the device stores afterwards: the W303 payloads, nothing else.
LC_ALL=C grep -a '^customer ' "$RUN_DIR/device.saved" | LC_ALL=C sed 's/^customer /W303/' >"$CASE_DIR/stored" || true
LC_ALL=C grep -a '^W303' "$WIN_FIXTURES/expected-send-commands.txt" >"$CASE_DIR/expected-stored"
expect_file "stored customers" "$CASE_DIR/stored" "$CASE_DIR/expected-stored"
LC_ALL=C grep -aq '^record ' "$RUN_DIR/device.saved" && CASE_PROBLEMS+=("measurement records survived the send")
# The deleted measurements are in the archive, and a file is made from them.
run_cli --from-archive latest /E3 "$(win_path "$CASE_DIR/remade.dat")"
expect_status 0
expect_file "file made from the send's image" "$CASE_DIR/remade.dat" "$(expected_with_today ziv_E3)"
end_case "${CLI_SECONDS} s"

begin_case "send /S --no-archive: the send as it always was"
start_sim device 5
cp "$WIN_FIXTURES/kunden.dat" "$CASE_DIR/"
run_cli --no-archive /S "$(win_path "$CASE_DIR/kunden.dat")"
expect_status 0
expect_file "commands" "$RUN_DIR/device.log" "$WIN_FIXTURES/expected-send-commands.txt"
end_case

# --- A folder named outside code page 1252 ----------------------------------
# Wine turns the command line into UTF-16 by the locale: UTF-8 here.
begin_case "fetch and send in a folder named Łódź"
start_sim device 5
mkdir -p "$CASE_DIR/Łódź"
LC_ALL=C.UTF-8 run_cli /E3 "$(win_path "$CASE_DIR/Łódź/mess.dat")"
expect_status 0
expect_file "transfer file" "$CASE_DIR/Łódź/mess.dat" "$(expected_with_today ziv_E3)"
stop_sims
start_sim device 5
cp "$WIN_FIXTURES/kunden.dat" "$CASE_DIR/Łódź/"
LC_ALL=C.UTF-8 run_cli /S "$(win_path "$CASE_DIR/Łódź/kunden.dat")"
expect_status 0
# Right after the fetch its image still matches the device: three requests
# (the counts, the first and the last record) and an unlock more than
# without the archive.
expect_file "commands of the send" "$RUN_DIR/device.log" "$WIN_FIXTURES/expected-send-commands-after-fetch.txt"
end_case

# --- German in UTF-8, whatever the console shows it with --------------------
begin_case "refused customer: the box in UTF-8"
start_sim device 5 --refuse W303:2
cp "$WIN_FIXTURES/kunden.dat" "$CASE_DIR/"
run_cli /S "$(win_path "$CASE_DIR/kunden.dat")"
expect_status 4
expect_text "messages" "$CASE_DIR/err" $'Fehler: Speicherfehler / -\xC3\x9Cberlauf\r\n'
end_case

begin_case "help in UTF-8"
run_cli --help
expect_status 0
LC_ALL=C grep -q $'ohne R\xC3\xBCckfrage aus' "$CASE_DIR/out" ||
  CASE_PROBLEMS+=("the help lacks \"Rückfrage\" in UTF-8")
end_case

# In a console, as cmd.exe on a German Windows shows it (code page 850):
# Wine hands the console's text to the pseudo-terminal of script(1) in UTF-8,
# cursor movements and all. The code page is the console's again afterwards.
begin_case "help in a cmd.exe console with code page 850"
(cd "$PROGRAM_DIR" && LC_ALL=C.UTF-8 timeout 120 script -qec \
  'wine cmd /c "chcp 850 & quillon470-cli.exe --help & chcp"' "$CASE_DIR/console" \
  </dev/null >/dev/null 2>&1) || CASE_PROBLEMS+=("cmd.exe failed")
LC_ALL=C sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$CASE_DIR/console" >"$CASE_DIR/out"
LC_ALL=C grep -q $'R\xC3\xBCckfrage' "$CASE_DIR/out" ||
  CASE_PROBLEMS+=("the console does not show \"Rückfrage\"")
[ "$(LC_ALL=C grep -a -o 'code page: [0-9]*' "$CASE_DIR/out" | tail -1)" = "code page: 850" ] ||
  CASE_PROBLEMS+=("the code page after the program is not 850 again")
end_case

# --- The registry lookup -----------------------------------------------------
begin_case "lookup: both keys, the composite one wins"
set_port_names COM5 COM7
start_sim composite 5
start_sim plain 7
run_cli /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 0
expect_file "commands on the composite key's port" "$RUN_DIR/composite.log" \
  "$SESSIONS/ziv_E3/commands.txt"
[ -s "$RUN_DIR/plain.log" ] && CASE_PROBLEMS+=("the plain key's port was used")
end_case

begin_case "lookup: only the plain key, COM12"
set_port_names "" COM12
start_sim device 12
run_cli /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 0
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
end_case

# The second line tells a key without a usable port (no driver gave one)
# from no key at all (never plugged in).
WITHOUT_PORT='Windows kennt das KT470, aber kein Treiber gibt ihm eine COM-Schnittstelle. Abhilfe: den Treiber des USB-Adapters installieren, dann den Adapter aus- und wieder einstecken.'
NOT_PLUGGED_IN='Das KT470 ist nicht angeschlossen. Bitte den USB-Adapter des KT470 am Computer einstecken.'
for names in "COM100:" ":"; do
  composite=${names%%:*}
  begin_case "lookup: ${composite:-no key at all}"
  set_port_names "$composite" ""
  start_sim device 5  # a device there would be found if the lookup guessed
  run_cli /E3 "$(win_path "$CASE_DIR/mess.dat")"
  expect_status 2
  expect_text "status" "$CASE_DIR/out" ""
  if [ -n "$composite" ]; then reason=$WITHOUT_PORT; else reason=$NOT_PLUGGED_IN; fi
  expect_text "messages" "$CASE_DIR/err" \
    $'Fehler: KT470 USB Treiber nicht installiert !\r\nHinweis: '"$reason"$'\r\n'
  expect_no_file "transfer file" "$CASE_DIR/mess.dat"
  [ -s "$RUN_DIR/device.log" ] && CASE_PROBLEMS+=("the device was asked")
  end_case
done

begin_case "registered port that is not there"
set_port_names COM9 ""
run_cli /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 2
expect_text "messages" "$CASE_DIR/err" \
  $'Fehler: KT470 nicht gefunden\r\nHinweis: Der USB-Adapter ist nicht angeschlossen (COM9 gibt es nicht).\r\n'
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
end_case

begin_case "--port names a port that is not there; the trace has the system's error"
run_cli --port COM11 --trace "$(win_path "$CASE_DIR/trace.txt")" /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 2
expect_text "messages" "$CASE_DIR/err" \
  $'Fehler: KT470 nicht gefunden\r\nHinweis: Die Schnittstelle COM11 gibt es nicht (angegeben mit --port).\r\n'
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
grep -aq -- '--  cannot open COM11: error 2, .' "$CASE_DIR/trace.txt" ||
  CASE_PROBLEMS+=("the trace lacks the system's error: $(cat -v "$CASE_DIR/trace.txt" 2>/dev/null)")
end_case

begin_case "--trace that cannot be written: Schreibfehler and its name, before the port"
trace=$(win_path "$CASE_DIR/fehlt/trace.txt")
run_cli --port COM11 --trace "$trace" /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 3
expect_text "messages" "$CASE_DIR/err" "Fehler: Schreibfehler $trace"$'\r\n'
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
end_case

# --- Waiting for the device to be plugged in (--wait) -----------------------
# The program is started first; once it says that it waits, the device
# appears: the adapter's registry key as Windows writes it the first time,
# or a COM port that was not there. The time from the appearance to the
# first request the device received goes into the case's line. The program
# would wait ten minutes, far longer than run_cli's limit: a job that starts
# only at the last look, when the time is up, fails.

# start_cli ARGS...: run_cli in the background; wait_cli collects the status.
start_cli() {
  local dir=${CLI_DIR:-$PROGRAM_DIR}
  rm -f "$dir/ZIVID.txt"
  (cd "$CASE_DIR" && exec timeout 120 wine "$dir/quillon470-cli.exe" "$@" \
    >"$CASE_DIR/out" 2>"$CASE_DIR/err") &
  CLI_PID=$!
}
wait_cli() {
  CLI_RC=0
  wait "$CLI_PID" || CLI_RC=$?
}
# until_waiting: the program has said that it waits for the device.
until_waiting() {
  local i
  for i in $(seq 1200); do
    LC_ALL=C grep -aq 'Warte auf KT470' "$CASE_DIR/out" 2>/dev/null && return 0
    sleep 0.05
  done
  CASE_PROBLEMS+=("the program did not say that it waits")
}
# appeared_after SINCE: LATENCY, the seconds from SINCE (date +%s.%N) to the
# device's first request; "never" (and a problem of the case) when none came
# in 30 s.
appeared_after() {
  local i
  for i in $(seq 3000); do
    if [ -s "$RUN_DIR/device.log" ]; then
      LATENCY=$(awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f s", b - a }')
      return
    fi
    sleep 0.01
  done
  CASE_PROBLEMS+=("the job did not start when the device appeared")
  LATENCY=never
}
WAITING=$'Warte auf KT470 \xE2\x80\xA6\r\n'

begin_case "--wait: the adapter's registry key written while the program waits"
set_port_names "" ""
start_sim device 5
start_cli --wait 600 /E3 "$(win_path "$CASE_DIR/mess.dat")"
until_waiting
written=$(date +%s.%N)
wine reg add "$COMPOSITE_DEVICE\\0001_00\\Device Parameters" /v PortName /d COM5 /f >/dev/null 2>&1
done_writing=$(date +%s.%N)
appeared_after "$written"
wait_cli
expect_status 0
expect_text "status" "$CASE_DIR/out" "$WAITING"$'Fertig\r\n'
expect_text "messages" "$CASE_DIR/err" ""
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
end_case "first request $LATENCY after reg add started ($(awk -v a="$written" -v b="$done_writing" 'BEGIN { printf "%.2f", b - a }') s to write)"

begin_case "--wait: the registry's port that is not there is plugged in again"
set_port_names COM5 ""
wine reg query "$COMPOSITE_DEVICE\\0001_00\\Device Parameters" /v PortName >/dev/null 2>&1 ||
  CASE_PROBLEMS+=("the test's own key was not written")
start_cli --wait 600 /E3 "$(win_path "$CASE_DIR/mess.dat")"
until_waiting
appeared=$(date +%s.%N)
start_sim device 5
appeared_after "$appeared"
wait_cli
expect_status 0
expect_text "status" "$CASE_DIR/out" "$WAITING"$'Fertig\r\n'
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
end_case "first request $LATENCY after the port appeared"

begin_case "--wait: a port named by --port appears"
set_port_names "" ""
start_cli --port COM9 --wait=600 /E3 "$(win_path "$CASE_DIR/mess.dat")"
until_waiting
appeared=$(date +%s.%N)
start_sim device 9
appeared_after "$appeared"
wait_cli
expect_status 0
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
end_case "first request $LATENCY after the port appeared"

begin_case "--wait: the time runs out, the box and status of today"
set_port_names "" ""
run_cli --wait 1 /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 2
expect_text "status" "$CASE_DIR/out" "$WAITING"$'Fehler\r\n'
expect_text "messages" "$CASE_DIR/err" \
  $'Fehler: KT470 USB Treiber nicht installiert !\r\nHinweis: '"$NOT_PLUGGED_IN"$'\r\n'
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
awk -v s="$CLI_SECONDS" 'BEGIN { exit !(s >= 1) }' || CASE_PROBLEMS+=("ended after $CLI_SECONDS s")
end_case "${CLI_SECONDS} s"

# --- A silent device and an unplugged one ----------------------------------
set_port_names COM5 ""
# Wine's driver gives up every WaitCommEvent on a pseudo-terminal: the trace
# says that the port waits with a pending one-byte read instead, and why.
begin_case "the trace says how the port waits for a reply, and why"
start_sim device 5
run_cli --trace "$(win_path "$CASE_DIR/trace.txt")" /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 0
grep -a -- '--  wait for input: ' "$CASE_DIR/trace.txt" | sed 's/^.* --  //' | tr -d '\r' \
  >"$CASE_DIR/wait-notes"
printf '%s\n' 'wait for input: WaitCommEvent, ended by the CR of a reply (EV_RXFLAG)' \
  'wait for input: a pending one-byte read, as WaitCommEvent was aborted at once without an event' \
  >"$CASE_DIR/expected-wait-notes"
expect_file "the trace's notes on waiting" "$CASE_DIR/wait-notes" "$CASE_DIR/expected-wait-notes"
end_case

begin_case "time-out: no answer to R004"
start_sim device 5 --no-answer R004
printf 'voriger Stand\r\n' >"$CASE_DIR/mess.dat"
TIMEFORMAT='%U %S'
{ time run_cli /E3 "$(win_path "$CASE_DIR/mess.dat")"; } 2>"$CASE_DIR/cpu"
expect_status 1
expect_text "status" "$CASE_DIR/out" $'Fehler\r\n'
expect_text "messages" "$CASE_DIR/err" $'Informationen: Keine Antwort vom KT470\r\n'
expect_text "the earlier transfer file" "$CASE_DIR/mess.dat" $'voriger Stand\r\n'
expect_no_file "ZIVID.txt" "$PROGRAM_DIR/ZIVID.txt"
end_case "${CLI_SECONDS} s, processor $(awk '{ printf "%.2f", $1 + $2 }' "$CASE_DIR/cpu") s"

begin_case "unplugged during the fuel table"
start_sim device 5 --hangup-after 5
run_cli /E3 "$(win_path "$CASE_DIR/mess.dat")"
expect_status 1
expect_text "status" "$CASE_DIR/out" $'Fehler\r\n'
expect_text "messages" "$CASE_DIR/err" $'Informationen: Keine Antwort vom KT470\r\n'
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
end_case "${CLI_SECONDS} s"

set_port_names "" ""
