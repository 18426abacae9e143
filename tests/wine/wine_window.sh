# The window, quillon470.exe, under Wine on the Wine stage's virtual display,
# driven from outside by window_driver.exe as a person would use it. Sourced
# by scripts/test-windows.sh after wine_helpers.sh, whose helpers it uses.

DRIVER=$WIN_BIN/window_driver.exe
SETTINGS_KEY='HKCU\Software\Quillon470\Main'
SCREENSHOTS=$ROOT/$BUILD_WIN/screenshots
cp "$WIN_BIN/quillon470.exe" "$PROGRAM_DIR/"

# start_window ARGS...: the window from its own folder, in the background.
start_window() {
  rm -f "$PROGRAM_DIR/ZIVID.txt"
  unset WINDOW_RC
  (cd "$CASE_DIR" && exec timeout 120 wine "$PROGRAM_DIR/quillon470.exe" "$@" \
    >"$CASE_DIR/window-output" 2>&1) &
  WINDOW_PID=$!
}

# wait_window: the window's exit status into WINDOW_RC.
wait_window() {
  WINDOW_RC=0
  wait "$WINDOW_PID" || WINDOW_RC=$?
}

# drive STEP ARGS...: one step of the driver; what it saw goes to the case's
# file "driver" (lines without their CR).
drive() {
  local rc=0
  timeout 120 wine "$DRIVER" "$@" >"$CASE_DIR/step" 2>&1 || rc=$?
  tr -d '\r' <"$CASE_DIR/step" | tee -a "$CASE_DIR/driver" >"$CASE_DIR/step-text"
  [ "$rc" -eq 0 ] || CASE_PROBLEMS+=("driver $1: $(tail -3 "$CASE_DIR/step-text" | tr '\n' ' ')")
}

expect_driver_said() {
  grep -qxF -- "$1" "$CASE_DIR/driver" || CASE_PROBLEMS+=("the driver did not see: $1")
}

# settled_look WINDOW: its picture once two in a row are the same.
settled_look() {
  local previous="" current tries=0
  while ((tries < 50)); do
    current=$(xwd -id "$1" -silent | md5sum)
    [ "$current" = "$previous" ] && break
    previous=$current tries=$((tries + 1))
  done
  echo "$current"
}

settings() { wine reg query "$SETTINGS_KEY" 2>/dev/null | tr -d '\r' | grep REG_ || true; }

begin_case "version resource and icon of both programs"
for program in quillon470.exe quillon470-cli.exe; do
  : >"$CASE_DIR/driver"
  drive version "$(win_path "$WIN_BIN/$program")"
  for line in "FileVersion $VERSION.0" "ProductName: Quillon 470" "ProductVersion: $VERSION" \
    "CompanyName: Quillon Messtechnik-Software" "icons: 1"; do
    grep -qxF -- "$line" "$CASE_DIR/driver" || CASE_PROBLEMS+=("$program lacks \"$line\"")
  done
done
manifest_identity="name=\"Quillon470.Dateninterface\" version=\"$VERSION.0\""
grep -aqF -- "$manifest_identity" "$WIN_BIN/quillon470.exe" ||
  CASE_PROBLEMS+=("quillon470.exe's manifest lacks $manifest_identity")
end_case

wine reg delete 'HKCU\Software\Quillon470' /f >/dev/null 2>&1 || true
set_port_names COM5 ""

begin_case "window: layout as the form describes it, and a screenshot"
start_window
drive layout
mkdir -p "$SCREENSHOTS"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SCREENSHOTS/main-window.png" ||
  CASE_PROBLEMS+=("no screenshot")
drive close
wait_window
[ "$WINDOW_RC" -eq 0 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC after BtExit")
end_case "$SCREENSHOTS/main-window.png"

begin_case "window: F1 hands the handbook beside the program to the browser"
# A prefix without a browser knows no .html; on Windows with one it is an
# htmlfile, which Wine opens with winebrowser, which starts the first of
# its Browsers: here a stand-in that writes what it was asked into a FIFO.
cp "$ROOT/docs/handbook/handbuch.html" "$PROGRAM_DIR/"
mkfifo "$CASE_DIR/asked"
printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$#" "$1" >"%s"\n' "$CASE_DIR/asked" >"$CASE_DIR/browser"
chmod +x "$CASE_DIR/browser"
wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$CASE_DIR/browser" /f >/dev/null 2>&1
start_window
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quillon 470$' | head -1)
# No window manager: a click on the heading makes the window active.
xdotool mousemove --window "$window" 200 40 click 1
look_before=$(settled_look "$window")
xdotool key F1
asked=$(timeout 60 cat "$CASE_DIR/asked") || CASE_PROBLEMS+=("F1 started no browser")
[ "$asked" = "1|file://$PROGRAM_DIR/handbuch.html" ] || CASE_PROBLEMS+=("the browser was asked: $asked")
[ "$(settled_look "$window")" = "$look_before" ] || CASE_PROBLEMS+=("F1 changed the window's look")
drive close
wait_window
wine reg delete 'HKCU\Software\Wine\WineBrowser' /f >/dev/null 2>&1
rm -f "$PROGRAM_DIR/handbuch.html"
end_case

begin_case "window: BtHolen into each file type"
start_sim device 5 --pace
start_window
for fetch in "0 kompatibel_E" "1 ziv_E3" "2 csv_E2"; do
  item=${fetch% *}
  session=${fetch#* }
  drive fetch "$(win_path "$CASE_DIR/$session.dat")" "$item"
  expect_file "transfer file of item $item" "$CASE_DIR/$session.dat" "$(expected_with_today "$session")"
done
drive close
wait_window
FETCHED_INTO=$(win_path "$CASE_DIR/csv_E2.dat")
end_case

begin_case "window: BtSenden answered with &Nein, Escape and &Ja; the file names kept" --keep-archive
start_sim device 5 --pace
cp "$WIN_FIXTURES/kunden.dat" "$CASE_DIR/"
start_window
drive fields
expect_driver_said "EditFileVon: $FETCHED_INTO"
for answer in nein escape; do
  drive send "$(win_path "$CASE_DIR/kunden.dat")" "$answer"
  [ -s "$RUN_DIR/device.log" ] && CASE_PROBLEMS+=("answered $answer, yet the device was asked")
done
drive send "$(win_path "$CASE_DIR/kunden.dat")" ja
# The fetches before left an image that still matches the device.
expect_file "commands of the send" "$RUN_DIR/device.log" "$WIN_FIXTURES/expected-send-commands-after-fetch.txt"
expect_driver_said "LabelStatus: Fertig"
drive close
wait_window
settings >"$CASE_DIR/settings"
for stored in "EditFileVon_FileName    REG_SZ    $FETCHED_INTO" \
  "EditFileZum_FileName    REG_SZ    $(win_path "$CASE_DIR/kunden.dat")" \
  "Formmain_ShowState    REG_SZ    Normal"; do
  grep -qF -- "$stored" "$CASE_DIR/settings" || CASE_PROBLEMS+=("settings lack: $stored")
done
grep -q "Formmain_Left    REG_DWORD" "$CASE_DIR/settings" || CASE_PROBLEMS+=("no window position stored")
end_case

# A DWORD may hold anything: a place whose title bar would lie beyond every
# coordinate is no place on a screen, and the window opens where designed.
begin_case "window: a stored place beyond every coordinate opens where designed"
wine reg add "$SETTINGS_KEY" /v Formmain_Left /t REG_DWORD /d 2147483647 /f >/dev/null 2>&1
wine reg add "$SETTINGS_KEY" /v Formmain_Top /t REG_DWORD /d 90 /f >/dev/null 2>&1
start_window
drive fields
expect_driver_said "Formmain: 464 227"
drive close
wait_window
end_case

begin_case "window: inputs disabled while a job runs, live again afterwards"
start_sim device 5 --no-answer R004
start_window
drive busy "$(win_path "$CASE_DIR/mess.dat")"
expect_driver_said "inputs disabled during the job"
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
drive close
wait_window
end_case

# A close by the title bar, Alt+F4 or the taskbar during a job is carried out
# when the job has ended, as BtExit's is, with the settings stored.
for how in titlebar altf4 taskbar; do
  begin_case "window: closed by the $how during a job: after the job, the settings stored"
  start_sim device 5 --no-answer R004
  start_window
  drive closeinjob "$how" "$(win_path "$CASE_DIR/mess.dat")"
  expect_driver_said "the window waits for the job"
  expect_driver_said "closed after the job"
  wait_window
  [ "$WINDOW_RC" -eq 0 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC after a close of the user's")
  settings >"$CASE_DIR/settings"
  grep -qF -- "EditFileVon_FileName    REG_SZ    $(win_path "$CASE_DIR/mess.dat")" "$CASE_DIR/settings" ||
    CASE_PROBLEMS+=("the settings were not stored: $(tr '\n' ' ' <"$CASE_DIR/settings")")
  end_case
done

# Closed during the command line's job, the program still ends with the
# job's exit status (1: no answer), not with a close's 0, and stores nothing.
for how in titlebar taskbar; do
  begin_case "window: /E3 closed by the $how during its job ends with the job's status"
  start_sim device 5 --no-answer R004
  settings >"$CASE_DIR/settings-before"
  start_window /E3 "$(win_path "$CASE_DIR/mess.dat")"
  drive closeinjob "$how"
  expect_driver_said "the window waits for the job"
  wait_window
  [ "$WINDOW_RC" -eq 1 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected the job's 1")
  settings >"$CASE_DIR/settings-after"
  expect_file "settings" "$CASE_DIR/settings-after" "$CASE_DIR/settings-before"
  end_case
done

# Closed while minimised (from the taskbar), the window comes back at its
# place from before, and not minimised.
begin_case "window: closed while minimised, it comes back where it stood"
wine reg add "$SETTINGS_KEY" /v Formmain_Left /t REG_DWORD /d 200 /f >/dev/null 2>&1
wine reg add "$SETTINGS_KEY" /v Formmain_Top /t REG_DWORD /d 150 /f >/dev/null 2>&1
start_window
drive place
expect_driver_said "place: 200,150"
drive minimise
drive place
expect_driver_said "minimised: yes"
drive closeby taskbar
wait_window
settings >"$CASE_DIR/settings"
for stored in "Formmain_Left    REG_DWORD    0xc8" "Formmain_Top    REG_DWORD    0x96" \
  "Formmain_ShowState    REG_SZ    Minimized"; do
  grep -qF -- "$stored" "$CASE_DIR/settings" || CASE_PROBLEMS+=("settings lack: $stored")
done
: >"$CASE_DIR/driver"
start_window
drive place
expect_driver_said "place: 200,150"
expect_driver_said "minimised: no"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SCREENSHOTS/restored-after-minimised-close.png" ||
  CASE_PROBLEMS+=("no screenshot")
drive close
wait_window
end_case "$SCREENSHOTS/restored-after-minimised-close.png"

# fetch_with_cli MEMORY: one fetch of the CLI from kt470-sim playing MEMORY,
# for an image in the archive.
fetch_with_cli() {
  SIM_MEMORY=$1 start_sim device 5
  run_cli /E3 "$(win_path "$CASE_DIR/abruf.dat")"
  stop_sims
  [ "$CLI_RC" -eq 0 ] || CASE_PROBLEMS+=("the fetch from $1 ended with $CLI_RC")
}

# listed_image N: the path of the Nth image --archive-list lists (from 1).
listed_image() {
  run_cli --archive-list
  tr -d '\r' <"$CASE_DIR/out" | sed -n "${1}p" | cut -f5
}

begin_case "window: the archive's dialog makes the file --from-archive makes of the chosen image"
# Two devices, the second fetched last; a damaged image, newest of all.
fetch_with_cli "$ROOT/examples/demo-memory.txt"
fetch_with_cli "$SESSIONS/ziv_E3/memory.txt"
older=$(listed_image 2)
archive_dir=$(winepath -u "${older%\\*}")
damaged=$archive_dir/20240517-140322-ZIV_KT470_0012345.kt470.txt
printf 'kaputt\r\n' >"$damaged"
touch -d "@$(($(date +%s) + 60))" "$damaged"
start_window
: >"$CASE_DIR/driver"
drive archive 2 1 "$(win_path "$CASE_DIR/aus-dem-archiv.dat")"
expect_driver_said "dialog laid out as designed"
expect_driver_said "row 0: 17.05.2024 14:03:22 | beschädigt |  | "
expect_driver_said "row 0 cannot be chosen"
expect_driver_said "chosen: 1"
expect_driver_said "LabelStatus: Fertig"
run_cli --from-archive "$older" /E3 "$(win_path "$CASE_DIR/cli.dat")"
expect_file "the dialog's file" "$CASE_DIR/aus-dem-archiv.dat" "$CASE_DIR/cli.dat"
grep -q "^row 2: .* | KT470  V2.10  SN 0471123 | 10 | 4$" "$CASE_DIR/driver" ||
  CASE_PROBLEMS+=("row 2 is not the demo device's fetch")
drive close
wait_window
rm -f "$damaged"
end_case

begin_case "window: the archive's dialog hands its folder to Explorer" --keep-archive
# What Explorer would be asked to open goes to a stand-in command instead.
printf '@echo %%~1> %s\r\n' "$(win_path "$CASE_DIR/asked.txt")" >"$CASE_DIR/explorer.bat"
wine reg delete 'HKCR\Folder\shell\open\ddeexec' /f >/dev/null 2>&1 || true
wine reg add 'HKCR\Folder\shell\open\command' /ve \
  /d "cmd.exe /c $(win_path "$CASE_DIR/explorer.bat") \"%1\"" /f >/dev/null 2>&1
start_window
drive archive-folder
expect_driver_said "BtOrdner clicked"
for _ in $(seq 300); do [ -s "$CASE_DIR/asked.txt" ] && break; sleep 0.1; done
expected_folder=$(listed_image 1)
expect_text "the folder Explorer was asked to open" "$CASE_DIR/asked.txt" "${expected_folder%\\*}"$'\r\n'
drive close
wait_window
end_case

begin_case "window: the archive's dialog says when the archive is off, and Escape closes it" --keep-archive
wine reg add "$SETTINGS_KEY" /v Archive /d false /f >/dev/null 2>&1
start_window
drive archive-note
expect_driver_said "LabelHinweis: Das Archiv ist ausgeschaltet: Archive=false in den Einstellungen (HKEY_CURRENT_USER\Software\Quillon470\Main).|Zum Einschalten diesen Eintrag löschen und das Programm neu starten."
expect_driver_said "BtErstellen enabled"
drive close
wait_window
wine reg delete "$SETTINGS_KEY" /v Archive /f >/dev/null 2>&1
end_case

# The archive's images by name. A new fetch is a new name, not a higher
# count: once the archive holds its 200 the count stays.
archived_images() { find "$WINEPREFIX/drive_c/users" -path '*/Quillon470/archive/*.kt470.txt' | sort; }
new_images() { comm -13 <(printf '%s\n' "$1") <(archived_images) | grep -c . || true; }

begin_case "window: /E3 unattended ends by itself, settings untouched, the fetch archived"
start_sim device 5
settings >"$CASE_DIR/settings-before"
images_before=$(archived_images)
start_window /E3 "$(win_path "$CASE_DIR/mess.dat")"
wait_window
[ "$WINDOW_RC" -eq 0 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected 0")
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
expect_file "ZIVID.txt" "$PROGRAM_DIR/ZIVID.txt" "$SESSIONS/ziv_E3/expected/ZIVID.txt"
settings >"$CASE_DIR/settings-after"
expect_file "settings" "$CASE_DIR/settings-after" "$CASE_DIR/settings-before"
[ "$(new_images "$images_before")" -eq 1 ] || CASE_PROBLEMS+=("no image archived")
end_case

begin_case "window: Archive=false in the settings archives nothing"
start_sim device 5
wine reg add "$SETTINGS_KEY" /v Archive /d false /f >/dev/null 2>&1
images_before=$(archived_images)
start_window /E3 "$(win_path "$CASE_DIR/mess.dat")"
wait_window
[ "$WINDOW_RC" -eq 0 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected 0")
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
[ "$(new_images "$images_before")" -eq 0 ] || CASE_PROBLEMS+=("an image was archived")
wine reg delete "$SETTINGS_KEY" /v Archive /f >/dev/null 2>&1
end_case

begin_case "window: /E3 with a silent device ends with status 1 after the box"
start_sim device 5 --no-answer R004
printf 'voriger Stand\r\n' >"$CASE_DIR/mess.dat"
start_window /E3 "$(win_path "$CASE_DIR/mess.dat")"
drive silent
wait_window
[ "$WINDOW_RC" -eq 1 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected 1")
expect_driver_said "Informationen: Keine Antwort vom KT470"
expect_text "the earlier transfer file" "$CASE_DIR/mess.dat" $'voriger Stand\r\n'
end_case "$(grep -o 'processor .*' "$CASE_DIR/driver" || true)"

begin_case "window: /E3 into a folder named Łódź"
start_sim device 5
mkdir -p "$CASE_DIR/Łódź"
LC_ALL=C.UTF-8 start_window /E3 "$(win_path "$CASE_DIR/Łódź/mess.dat")"
wait_window
[ "$WINDOW_RC" -eq 0 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected 0")
expect_file "transfer file" "$CASE_DIR/Łódź/mess.dat" "$(expected_with_today ziv_E3)"
end_case

# --wait: the window says that it waits, with the inputs off, until the
# adapter's registry key appears; "Schliessen" ends the wait at once.
begin_case "window: --wait, the job starts when the adapter's registry key appears"
set_port_names "" ""
start_sim device 5
start_window --wait 600 /E3 "$(win_path "$CASE_DIR/mess.dat")"
drive waiting
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SCREENSHOTS/main-window-waiting.png" ||
  CASE_PROBLEMS+=("no screenshot")
wine reg add "$COMPOSITE_DEVICE\\0001_00\\Device Parameters" /v PortName /d COM5 /f >/dev/null 2>&1
wait_window
[ "$WINDOW_RC" -eq 0 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected 0")
expect_driver_said "inputs disabled during the job"
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
end_case "$SCREENSHOTS/main-window-waiting.png"

begin_case "window: --wait, Schliessen ends the wait with the box of a missing device"
set_port_names "" ""
start_window --wait 600 /E3 "$(win_path "$CASE_DIR/mess.dat")"
drive stopwait
wait_window
[ "$WINDOW_RC" -eq 2 ] || CASE_PROBLEMS+=("exit status $WINDOW_RC, expected 2")
expect_driver_said "Fehler: KT470 USB Treiber nicht installiert !"
expect_no_file "transfer file" "$CASE_DIR/mess.dat"
end_case
set_port_names COM5 ""

begin_case "window: laid out for 144 DPI (a high-density screen at 150 %)"
# Wine takes the screen's DPI from the registry when its server starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -w
start_window
drive layout
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SCREENSHOTS/main-window-144dpi.png" ||
  CASE_PROBLEMS+=("no screenshot")
drive close
wait_window
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -w
end_case "$SCREENSHOTS/main-window-144dpi.png"

set_port_names "" ""
