#!/usr/bin/env bash
# Builds every package twice and shows that both builds give the same bytes:
# two copies of the source (the files git knows, as they are now) in two
# folders of different names, built one after the other (minutes apart, with
# another umask and time zone), each by scripts/package.sh. Where two
# packages differ, it lists the members of both with their checksums and
# shows the lines that differ. It also looks for either folder's name in
# every file the packages hold.
# Ends with "N passed, N failed" and a non-zero status when anything failed.
#
#   scripts/check-reproducible.sh            deb, msi, zip and the winget manifests
#   scripts/check-reproducible.sh deb        only the named kinds
#
# Both builds compile everything (ccache is switched off), so that a folder
# name that reaches an object shows. Q470_REPRO_CCACHE=1 compiles through
# ccache with a cache of the run's own instead: the second build takes the
# first one's objects and costs little, but ccache hands the compiler
# relative paths (its base folder), which hides exactly such a name; for a
# quick look at the packing only. The build times are printed.
set -uo pipefail
cd "$(dirname "$0")/.."

KINDS=(deb msi zip winget)
[ $# -gt 0 ] && KINDS=("$@")
# The unsigned packages: a signature would carry the certificate of whoever
# ran this.
unset QUILLON_SIGN_PKCS12 QUILLON_SIGN_PASSWORD_FILE QUILLON_DIST
scripts/install-packages.sh git binutils diffutils unzip msitools >/dev/null

. scripts/pass_fail.sh

WORK=$(mktemp -d /tmp/q470-reproducible.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
CMAKE_EXTRA_ARGS=${CMAKE_EXTRA_ARGS:-}
if [ "${Q470_REPRO_CCACHE:-0}" = 1 ]; then
  scripts/install-packages.sh ccache >/dev/null
  export CCACHE_DIR=${CCACHE_DIR:-$WORK/ccache}
  export CCACHE_NOHASHDIR=1  # the folder is mapped away (QUILLON_REPRODUCIBLE)
  CMAKE_EXTRA_ARGS+=" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
else
  export CCACHE_DISABLE=1  # also where the caller's CMAKE_EXTRA_ARGS name ccache
fi

# Two folders whose names differ in length too, so that a name left in a
# program would move everything after it.
FIRST=$WORK/first/quillon470
SECOND=$WORK/the-second-build/quillon470

# Both copies are made before either build, so that both hold the same files
# whatever changes in the worktree meanwhile.
for folder in "$FIRST" "$SECOND"; do
  mkdir -p "$folder"
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - -cf - | tar -xf - -C "$folder"
done

# build FOLDER UMASK TZ: the packages of the copy in FOLDER, into
# FOLDER/dist. With ccache, its base folder makes the paths it hashes
# relative, so that the second copy finds the first one's objects.
build() {
  local folder=$1 mask=$2 zone=$3 started
  started=$(date +%s)
  echo "== Build in $folder (umask $mask, TZ=$zone, started $(date -u -d "@$started" +%T) UTC)"
  if (cd "$folder" && umask "$mask" && TZ=$zone CCACHE_BASEDIR=$folder \
      CMAKE_EXTRA_ARGS=$CMAKE_EXTRA_ARGS scripts/package.sh "${KINDS[@]}") \
      >"$folder.log" 2>&1; then
    echo "   built in $(($(date +%s) - started)) s"
  else
    tail -30 "$folder.log" | sed 's/^/    /'
    fail "scripts/package.sh ${KINDS[*]} in $folder"
  fi
}

# members FILE DIR: one line per member of the package (name, size and
# checksum, and for the .deb the archive's own lines with modes, owners and
# times), its content unpacked into DIR.
members() {
  local file=$1 dir=$2
  mkdir -p "$dir"
  case $file in
    *.deb)
      ar tv "$file" | sed 's/^/ar: /'
      mkdir -p "$dir/control" "$dir/data"
      dpkg-deb -e "$file" "$dir/control"
      dpkg-deb -x "$file" "$dir/data"
      dpkg-deb -I "$file" | sed 's/^/control: /'
      dpkg-deb -c "$file" | sed 's/^/data: /'
      ;;
    *.zip)
      unzip -Z -v "$file" | grep -E '^(Central directory entry|  (file system or operating system of origin|file last modified on|Unix file attributes|.*extra field))' |
        sed 's/^/zip: /'
      unzip -Z -l "$file" | tail -n +2 | sed 's/^/zip: /'
      unzip -q "$file" -d "$dir"
      ;;
    *.yaml)
      sed 's/^/yaml: /' "$file"
      cp "$file" "$dir/"
      ;;
    *.msi)
      msiinfo suminfo "$file" | sed 's/^/summary: /'
      local table stream
      # A table's binary column is written into a folder of the table's name.
      while read -r table; do
        (cd "$dir" && msiinfo export "$file" "$table") | sed "s/^/table $table: /"
      done < <(msiinfo tables "$file" | LC_ALL=C sort)
      while read -r stream; do
        printf 'stream %s: %s\n' "$stream" "$(msiinfo extract "$file" "$stream" | sha256sum | cut -d' ' -f1)"
      done < <(msiinfo streams "$file" | LC_ALL=C sort)
      ;;
  esac
  (cd "$dir" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum | sed 's/^/file: /')
}

# compare NAME: the package NAME of both builds, byte for byte (NAME may
# lie in a folder of dist/, as winget/ does).
compare() {
  local name=$1 listing=${1//\//_}
  local a=$FIRST/dist/$name b=$SECOND/dist/$name
  if [ ! -f "$b" ]; then
    fail "$name: only the first build made it"
    return
  fi
  if cmp -s "$a" "$b"; then
    pass "$name is the same in both builds ($(stat -c %s "$a") bytes)"
  else
    fail "$name differs between the builds: $(cmp "$a" "$b" 2>&1 | head -1)"
    members "$a" "$WORK/unpacked/first/$name" >"$WORK/first.$listing.txt" 2>&1
    members "$b" "$WORK/unpacked/second/$name" >"$WORK/second.$listing.txt" 2>&1
    diff -u "$WORK/first.$listing.txt" "$WORK/second.$listing.txt" | head -80 | sed 's/^/    /'
  fi
  # A build folder's name in the package (strings finds it in programs too).
  local dir=$WORK/unpacked/check/$name leaks
  members "$a" "$dir" >/dev/null 2>&1
  leaks=$(grep -rlaF -e "$FIRST" -e "$WORK" "$dir" 2>/dev/null)
  if [ -z "$leaks" ]; then
    pass "$name holds no build folder's name"
  else
    fail "$name holds the build folder's name in: ${leaks//$dir\//}"
  fi
}

build "$FIRST" 0022 UTC
build "$SECOND" 0002 Europe/Berlin
if [ "${Q470_REPRO_CCACHE:-0}" = 1 ]; then
  ccache --show-stats 2>/dev/null | grep -E '^ *(Hits|Misses):' | sed 's/^ */   ccache: /'
fi

while read -r name; do
  [ "$name" = SHA256SUMS ] || compare "$name"
done < <(cd "$FIRST/dist" && find . -type f -printf '%P\n' | LC_ALL=C sort)
[ -e "$FIRST/dist/SHA256SUMS" ] || fail "the first build made no packages"

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
