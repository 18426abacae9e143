#!/usr/bin/env bash
# Builds the packages for users into dist/ and lists their checksums in
# dist/SHA256SUMS. Each kind of package is one function below that replaces
# its own files in dist/ (and leaves the others' alone); a new kind is a new
# function package_KIND and its name in KINDS.
#
#   scripts/package.sh          every kind: deb, msi (Windows installer), zip (Windows programs),
#                               winget (the manifests of the .msi for winget, in dist/winget/)
#   scripts/package.sh deb      only the named kinds
#
#   QUILLON_SIGN_PKCS12, QUILLON_SIGN_PASSWORD_FILE
#                  a code-signing certificate with its key (PKCS#12) and the
#                  file that holds its password: both Windows programs and
#                  the .msi are signed (Authenticode, SHA-256). Without them
#                  the packages are unsigned.
#   QUILLON_DOWNLOAD_URL  where the .msi is published, for the winget manifest
#                  (by default the project's web page + download/)
#   QUILLON_DIST   the folder for the packages instead of dist/
set -euo pipefail
shopt -s inherit_errexit  # a failed build inside $(windows_programs) stops the script too
cd "$(dirname "$0")/.."
umask 0022  # the packages' files and folders get their modes from it

KINDS=(deb msi zip winget)
DIST=$(realpath -m "${QUILLON_DIST:-dist}")
JOBS=${JOBS:-$(nproc)}
VERSION=$(sed -n 's/^project(Quillon470 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Two builds of the same commit give the same bytes (scripts/check-reproducible.sh
# shows it): every time in a package is this one, the last commit's (without
# git, the release day's noon), read by CPack, the linker, strip and below;
# the programs carry no build folder (QUILLON_REPRODUCIBLE), and the archives
# list their files in a fixed order with fixed owners and modes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -u -d "$(sed -n 's/^set(QUILLON_RELEASE_DATE "\(.*\)")/\1/p' CMakeLists.txt) 12:00" +%s)
fi
export SOURCE_DATE_EPOCH

HOMEPAGE=$(sed -n 's/^set(QUILLON_HOMEPAGE "\([^"]*\)".*/\1/p' packaging/CMakeLists.txt)

# Signing needs both the certificate and its password; one without the
# other is a mistake, not a wish for unsigned packages.
SIGN_PKCS12=${QUILLON_SIGN_PKCS12:-}
SIGN_PASSWORD_FILE=${QUILLON_SIGN_PASSWORD_FILE:-}
if [ -n "$SIGN_PKCS12" ] || [ -n "$SIGN_PASSWORD_FILE" ]; then
  for file in "$SIGN_PKCS12" "$SIGN_PASSWORD_FILE"; do
    if [ -z "$file" ] || [ ! -r "$file" ]; then
      echo "package.sh: signing needs QUILLON_SIGN_PKCS12 and QUILLON_SIGN_PASSWORD_FILE," \
        "each a readable file (given: '$SIGN_PKCS12', '$SIGN_PASSWORD_FILE')" >&2
      exit 64
    fi
  done
  SIGN_PKCS12=$(realpath "$SIGN_PKCS12")
  SIGN_PASSWORD_FILE=$(realpath "$SIGN_PASSWORD_FILE")
fi
signing() { [ -n "$SIGN_PKCS12" ]; }

# sign IN OUT: IN with an Authenticode signature (SHA-256) as OUT. Its
# signing time is SOURCE_DATE_EPOCH like every time in a package, so that
# the same certificate signs the same bytes alike.
sign() {
  osslsigncode sign -pkcs12 "$SIGN_PKCS12" -readpass "$SIGN_PASSWORD_FILE" -h sha256 \
    -n "Quillon 470" -i "$HOMEPAGE" -time "$SOURCE_DATE_EPOCH" -in "$1" -out "$2" >/dev/null
}

# The Debian package, built with Debian's own compiler flags (hardening) in
# build-deb/, installed to /usr: the folder the program takes as installed.
package_deb() {
  scripts/install-packages.sh cmake ninja-build g++ pkg-config qt6-base-dev dpkg-dev file gzip
  local build=build-deb
  echo "== Debian package (in $build)"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILLON_DEB_PACKAGE=ON -DQUILLON_BUILD_TESTS=OFF -DQUILLON_REPRODUCIBLE=ON \
    ${CMAKE_EXTRA_ARGS:-} >/dev/null
  cmake --build "$build" -j"$JOBS"
  rm -f "$build"/*.deb "$DIST"/*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  cp "$build"/*.deb "$DIST/"
}

# The Windows programs, cross-built with mingw-w64 (statically: no DLL
# beside them), for the installer and the .zip. BUILD_WIN names a build to
# reuse (the Wine stage's); by default a release build of their own. Users
# get them stripped: the symbols and debugging sections of the static C++
# library would double their size and serve no one on a customer's machine.
# With a certificate they are signed here, before they go into a package.
windows_programs() {
  local build=${BUILD_WIN:-build-win-package}
  if [ ! -f "$build/bin/quillon470.exe" ] || [ -z "${BUILD_WIN:-}" ]; then
    scripts/install-packages.sh cmake ninja-build g++-mingw-w64-x86-64-posix >&2
    echo "== Windows programs (in $build)" >&2
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF -DQUILLON_REPRODUCIBLE=ON \
      ${CMAKE_EXTRA_ARGS:-} >&2
    cmake --build "$build" -j"$JOBS" --target quillon470 quillon470-cli >&2
  fi
  local shipped=$build/shipped
  mkdir -p "$shipped"
  local program
  for program in quillon470.exe quillon470-cli.exe; do
    # Once per build (strip stamps SOURCE_DATE_EPOCH into the header, as the
    # linker did).
    if [ ! "$shipped/$program" -nt "$build/bin/$program" ]; then
      x86_64-w64-mingw32-strip -o "$shipped/$program" "$build/bin/$program"
    fi
  done
  if signing; then
    scripts/install-packages.sh osslsigncode >&2
    local signed=$build/signed
    rm -rf "$signed"
    mkdir -p "$signed"
    for program in quillon470.exe quillon470-cli.exe; do
      sign "$shipped/$program" "$signed/$program"
    done
    shipped=$signed
  fi
  printf '%s' "$shipped"
}


# The Windows installer (MSI, made with wixl from msitools): installs both
# programs into "Program Files\Quillon470", a start menu entry, and an
# uninstall entry; a newer one replaces an older one in place.
package_msi() {
  scripts/install-packages.sh wixl
  local bin
  bin=$(windows_programs)
  echo "== Windows installer"
  rm -f "$DIST"/*.msi
  local msi=$DIST/quillon470-$VERSION-x64.msi
  if signing; then
    # Signed once it is whole: the signature covers every stream.
    local unsigned
    unsigned=$(mktemp --suffix=.msi)
    packaging/windows/make-msi.sh "$bin" "$unsigned" "$VERSION"
    sign "$unsigned" "$msi"
    rm -f "$unsigned"
  else
    packaging/windows/make-msi.sh "$bin" "$msi" "$VERSION"
  fi
}

# The manifests that describe the .msi to winget (the Windows package
# manager), in dist/winget/: made from the installer in dist/, so after it
# (its hash changes when it is signed).
package_winget() {
  scripts/install-packages.sh msitools
  local msi=$DIST/quillon470-$VERSION-x64.msi
  if [ ! -f "$msi" ]; then
    echo "package.sh: the winget manifests describe $msi; make it first (scripts/package.sh msi winget)" >&2
    exit 64
  fi
  echo "== winget manifests"
  rm -rf "$DIST/winget"
  packaging/windows/make-winget.sh "$msi" "$DIST/winget" "${QUILLON_DOWNLOAD_URL:-${HOMEPAGE}download/}"
}

# Both Windows programs, the README and the handbook in a .zip, for a folder of one's own
# (no installation; ZIVID.txt is then written beside the programs).
# The names in sorted order, each with the time SOURCE_DATE_EPOCH and mode
# 0644 (0755 the folder), without owners or Unix times (-X), the times as UTC.
package_zip() {
  scripts/install-packages.sh zip
  local bin
  bin=$(windows_programs)
  echo "== Windows .zip"
  local stage
  stage=$(mktemp -d)
  local name=quillon470-$VERSION-windows
  local folder=$stage/$name
  mkdir -p "$folder"
  cp "$bin/quillon470.exe" "$bin/quillon470-cli.exe" "$folder/"
  cp README.md "$folder/README.md"
  cp LICENSE "$folder/LICENSE.txt"
  cp docs/handbook/handbuch.html "$folder/"  # beside the programs, where F1 finds it
  cp -r docs/handbook/handbuch-bilder "$folder/"
  find "$folder" -type d -exec chmod 0755 {} +
  find "$folder" -type f -exec chmod 0644 {} +
  find "$folder" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$DIST"/*-windows.zip
  (cd "$stage" && find "$name" -print | LC_ALL=C sort |
    TZ=UTC zip -q -X -@ "$DIST/$name.zip")
  rm -rf "$stage"
}

write_checksums() {
  (cd "$DIST" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort |
    xargs -r sha256sum -- >SHA256SUMS)
}

[ $# -gt 0 ] && KINDS=("$@")
for kind in "${KINDS[@]}"; do
  declare -F "package_$kind" >/dev/null || { echo "package.sh: no package kind '$kind'" >&2; exit 64; }
done
mkdir -p "$DIST"
for kind in "${KINDS[@]}"; do "package_$kind"; done
write_checksums
echo "== $DIST:"
(cd "$DIST" && ls -l --time-style=+ | tail -n +2)
if signing; then echo "== Signed with $(basename "$SIGN_PKCS12")"; fi
