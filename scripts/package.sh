#!/usr/bin/env bash
# Builds the packages for users into dist/ and lists their checksums in
# dist/SHA256SUMS. Each kind of package is one function below that replaces
# its own files in dist/ (and leaves the others' alone); a new kind is a new
# function package_KIND and its name in KINDS.
#
#   scripts/package.sh          every kind
#   scripts/package.sh deb      only the named kinds
set -euo pipefail
cd "$(dirname "$0")/.."

KINDS=(deb)
DIST=$PWD/dist
JOBS=${JOBS:-$(nproc)}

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
