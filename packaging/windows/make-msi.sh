#!/usr/bin/env bash
# make-msi.sh BIN_FOLDER OUTPUT.msi VERSION: the Windows installer of the
# two programs in BIN_FOLDER (a mingw build's bin/), made with wixl from
# quillon470.wxs. scripts/package.sh gives the project's version; the tests
# also make an older one to try an upgrade.
#
# The same programs give the same bytes: the files' times are
# SOURCE_DATE_EPOCH (by default the last commit's), the product code follows
# from the version (a newer version replaces an older one), and the package
# code and the summary's times, which wixl draws at random and from the
# clock, are set afterwards (settle-msi-summary.pl).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "$1" && pwd)
output=$2
version=$3
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}

# A GUID made from a text: the same text, the same GUID (the form of a
# name-based UUID, version 5).
guid_of() {
  local h
  h=$(printf '%s' "$1" | sha256sum | cut -c1-32 | tr a-f A-F)
  printf '%s-%s-5%s-A%s-%s' "${h:0:8}" "${h:8:4}" "${h:13:3}" "${h:17:3}" "${h:20:12}"
}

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
# The handbook's pictures sit in a folder of their own: every level counts.
find "$stage" -mindepth 1 -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
find "$stage" -mindepth 1 -exec touch -d "@$epoch" {} +

product_code=$(guid_of "Quillon 470 product $version")
package_code=$(guid_of "Quillon 470 package $version $(cd "$stage" && find . -type f -print0 |
  LC_ALL=C sort -z | xargs -0 sha256sum --)")
# The cabinet keeps the files' times as local time.
(cd "$stage" && TZ=UTC wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" \
  -o quillon470.msi quillon470.wxs)
"$here/settle-msi-summary.pl" "$stage/quillon470.msi" "{$package_code}" "$epoch"
mv "$stage/quillon470.msi" "$output"
