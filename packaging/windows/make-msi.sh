#!/usr/bin/env bash
# make-msi.sh BIN_FOLDER OUTPUT.msi VERSION: the Windows installer of the
# two programs in BIN_FOLDER (a mingw build's bin/), made with wixl from
# quillon470.wxs. scripts/package.sh gives the project's version; the tests
# also make an older one to try an upgrade.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "$1" && pwd)
output=$2
version=$3

# wixl takes the files by names relative to where it runs: a folder of
# their own, with the names the installer gives them.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$bin/quillon470.exe" "$bin/quillon470-cli.exe" "$root/packaging/icons/quillon470.ico" "$stage/"
cp "$root/README.md" "$stage/README.md"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/docs/handbook/handbuch.html" "$stage/"
cp -r "$root/docs/handbook/handbuch-bilder" "$stage/"
cp "$here/quillon470.wxs" "$stage/"
(cd "$stage" && wixl --arch x64 -D Version="$version" -o quillon470.msi quillon470.wxs)
mv "$stage/quillon470.msi" "$output"
