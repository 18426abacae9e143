#!/usr/bin/env bash
# The Debian package as a user gets it: built (scripts/package.sh deb),
# checked (lintian, desktop-file-validate, appstreamcli), installed with apt,
# used (the CLI, a fetch from the installed simulator, the installed window
# on a virtual display), then purged, leaving nothing behind.
# Changes the system: run it as root on a machine for tests (CI does).
# Ends with "N passed, N failed" and a non-zero status when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."

PASSED=0
FAILED=0
WORK=$(mktemp -d)
SIM_PID=""
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# check NAME COMMAND...: one test; the command's output is shown when it fails.
check() {
  local name=$1
  shift
  if "$@" >"$WORK/out" 2>&1; then
    echo "ok: $name"
    PASSED=$((PASSED + 1))
  else
    echo "FAILED: $name"
    sed 's/^/    /' "$WORK/out"
    FAILED=$((FAILED + 1))
  fi
}
finish() {
  echo "$PASSED passed, $FAILED failed"
  [ "$FAILED" -eq 0 ]
  exit
}

scripts/install-packages.sh lintian desktop-file-utils appstream xvfb diffutils
if ! scripts/package.sh deb; then
  echo "FAILED: scripts/package.sh deb"
  FAILED=$((FAILED + 1))
  finish
fi
DEB=$(ls dist/quillon470_*.deb)
APP_ID=$(dpkg-deb -c "$DEB" | sed -n 's#.*/usr/share/applications/\(.*\)\.desktop$#\1#p')
VERSION_TEXT=$(build-deb/bin/quillon470-cli --version)
SESSION=tests/e2e/sessions/ziv_E3  # a fetch whose files are known byte for byte
dpkg-deb -x "$DEB" "$WORK/unpacked"

# Lintian's findings stay in the log whatever they are; only errors fail.
lintian --fail-on error --display-info "$DEB" >"$WORK/lintian" 2>&1
LINTIAN_STATUS=$?
grep -v -e '^N:' -e 'running with root privileges' "$WORK/lintian" | sed 's/^/    lintian: /'
check "lintian finds no errors" test "$LINTIAN_STATUS" -eq 0
check "desktop-file-validate" \
  desktop-file-validate "$WORK/unpacked/usr/share/applications/$APP_ID.desktop"
check "appstreamcli validate" \
  appstreamcli validate --no-net "$WORK/unpacked/usr/share/metainfo/$APP_ID.metainfo.xml"

check "apt-get installs the package" \
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$DEB"
# Where udev does not run (here, in CI's container) the maintainer scripts
# say nothing and succeed.
postinst_is_quiet() {
  local out
  out=$(/var/lib/dpkg/info/quillon470.postinst configure 2>&1) && [ -z "$out" ]
}
[ -e /run/udev/control ] || check "postinst is quiet without udev" postinst_is_quiet

check "/usr/bin/quillon470-cli --version" \
  test "$(/usr/bin/quillon470-cli --version)" = "$VERSION_TEXT"
check "the udev rule is installed" test -f /usr/lib/udev/rules.d/70-kt470.rules
check "the desktop entry is installed" grep -qx "Exec=quillon470" \
  "/usr/share/applications/$APP_ID.desktop"
check "the icon is installed" test -f /usr/share/icons/hicolor/48x48/apps/quillon470.png
check "the manual pages are installed" test -f /usr/share/man/man1/quillon470-cli.1.gz
# Every English page has its German one beside it, for sweeps and office staff.
german_manuals_installed() {
  local page pages missing=0
  pages=$(dpkg-deb -c "$DEB" | awk '{ print $6 }' | sed -n 's#^\./usr/share/man/man1/##p')
  [ -n "$pages" ] || { echo "no English manual pages in the package"; return 1; }
  for page in $pages; do
    [ -f "/usr/share/man/de/man1/$page" ] || { echo "missing: /usr/share/man/de/man1/$page"; missing=1; }
  done
  return $missing
}
check "a German manual page beside every English one" german_manuals_installed

# The handbook with every picture it shows, and --help naming it.
handbook_complete() {
  local doc=/usr/share/doc/quillon470 picture
  test -f "$doc/handbuch.html" || return 1
  for picture in $(grep -o 'src="handbuch-bilder/[^"]*"' "$doc/handbuch.html" | cut -d'"' -f2); do
    test -f "$doc/$picture" || { echo "missing: $picture"; return 1; }
  done
  /usr/bin/quillon470-cli --help | grep -qxF "Das Handbuch (mit Bildern): $doc/handbuch.html"
}
check "the handbook is installed, pictures and all, and --help names it" handbook_complete

# A fetch from the installed simulator, as root, HOME in a folder of its own:
# the files must be the session's, and ZIVID.txt must go to the user's data
# folder, not into /usr/bin.
SIM_OUT=$WORK/sim-port
mkfifo "$SIM_OUT"
/usr/bin/kt470-sim --memory "$SESSION/memory.txt" >"$SIM_OUT" &
SIM_PID=$!
read -r PORT <"$SIM_OUT"
# The expected transfer file holds "@HEUTE@" for the day of the fetch; a
# fetch across midnight may have either day.
is_the_sessions_transfer_file() {
  local file=$1 day
  for day in "$2" "$(date +%Y-%m-%d)"; do
    sed "s/@HEUTE@/$day/g" "$SESSION/expected/mess.dat" | cmp - "$file" && return 0
  done
  return 1
}
fetch_with() {
  local name=$1 day
  shift
  mkdir -p "$WORK/$name/home"
  day=$(date +%Y-%m-%d)
  env -u XDG_DATA_HOME HOME="$WORK/$name/home" XDG_CONFIG_HOME="$WORK/$name/config" \
    KT470_PORT="$PORT" "$@" /E3 "$WORK/$name/mess.dat" &&
    is_the_sessions_transfer_file "$WORK/$name/mess.dat" "$day" &&
    cmp "$SESSION/expected/ZIVID.txt" "$WORK/$name/home/.local/share/Quillon470/ZIVID.txt" &&
    test ! -e /usr/bin/ZIVID.txt
}
check "a fetch by the installed CLI, ZIVID.txt in the user's data folder" \
  fetch_with cli /usr/bin/quillon470-cli
# The window runs a job switch's job right after showing and then ends by
# itself: it started, showed and worked on a real X server.
check "a fetch by the installed window on Xvfb" \
  fetch_with window tests/support/on_xvfb.sh /usr/bin/quillon470
kill "$SIM_PID" && wait "$SIM_PID"
SIM_PID=""

check "apt-get purges the package" \
  env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quillon470
nothing_left() {
  local left=0
  dpkg-query -W quillon470 2>/dev/null && left=1
  while read -r path; do
    [ -e "$path" ] && [ ! -d "$path" ] && { echo "left: $path"; left=1; }
  done < <(dpkg-deb -c "$DEB" | awk '{ print substr($6, 2) }')
  for folder in /usr/share/doc/quillon470 /usr/lib/udev/rules.d/70-kt470.rules; do
    [ -e "$folder" ] && { echo "left: $folder"; left=1; }
  done
  return $left
}
check "nothing of the package is left" nothing_left

finish
