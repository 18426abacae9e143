#!/usr/bin/env bash
# Builds the packages for users into dist/ and lists their checksums in
# dist/SHA256SUMS. Each kind of package is one function below that replaces
# its own files in dist/ (and leaves the others' alone); a new kind is a new
# function package_KIND and its name in KINDS.
#
#   scripts/package.sh          every kind: deb, msi (Windows installer), zip (Windows programs)
#   scripts/package.sh deb      only the named kinds
set -euo pipefail
cd "$(dirname "$0")/.."

KINDS=(deb msi zip)
DIST=$PWD/dist
JOBS=${JOBS:-$(nproc)}
VERSION=$(sed -n 's/^project(Quillon470 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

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
    -DQUILLON_DEB_PACKAGE=ON -DQUILLON_BUILD_TESTS=OFF ${CMAKE_EXTRA_ARGS:-} >/dev/null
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
windows_programs() {
  local build=${BUILD_WIN:-build-win-package}
  if [ ! -f "$build/bin/quillon470.exe" ] || [ -z "${BUILD_WIN:-}" ]; then
    scripts/install-packages.sh cmake ninja-build g++-mingw-w64-x86-64-posix >&2
    echo "== Windows programs (in $build)" >&2
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF ${CMAKE_EXTRA_ARGS:-} >&2
    cmake --build "$build" -j"$JOBS" --target quillon470 quillon470-cli >&2
  fi
  local shipped=$build/shipped
  mkdir -p "$shipped"
  local program
  for program in quillon470.exe quillon470-cli.exe; do
    # Once per build: strip stamps the time into the program's header, so
    # stripping again for the .zip would ship other bytes than the installer.
    if [ ! "$shipped/$program" -nt "$build/bin/$program" ]; then
      x86_64-w64-mingw32-strip -o "$shipped/$program" "$build/bin/$program"
    fi
  done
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
  packaging/windows/make-msi.sh "$bin" "$DIST/quillon470-$VERSION-x64.msi" "$VERSION"
}

# Both Windows programs, the README and the handbook in a .zip, for a folder of one's own
# (no installation; ZIVID.txt is then written beside the programs).
package_zip() {
  local bin
  bin=$(windows_programs)
  echo "== Windows .zip"
  local stage
  stage=$(mktemp -d)
  local folder=$stage/quillon470-$VERSION-windows
  mkdir -p "$folder"
  cp "$bin/quillon470.exe" "$bin/quillon470-cli.exe" "$folder/"
  cp README.md "$folder/README.md"
  cp LICENSE "$folder/LICENSE.txt"
  cp docs/handbook/handbuch.html "$folder/"  # beside the programs, where F1 finds it
  cp -r docs/handbook/handbuch-bilder "$folder/"
  rm -f "$DIST"/*-windows.zip
  (cd "$stage" && cmake -E tar cf "$DIST/quillon470-$VERSION-windows.zip" --format=zip \
    "quillon470-$VERSION-windows")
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
