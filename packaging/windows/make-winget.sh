#!/usr/bin/env bash
# make-winget.sh INSTALLER.msi FOLDER DOWNLOAD_URL: the winget manifests of
# the installer (manifest schema 1.6.0, three files: version, installer and
# the default locale de-DE) in FOLDER, for the Windows package manager's
# repository. The installer is described as it is: its SHA-256, and its
# product code, upgrade code, version, maker and scope read from its own
# Property table, so that a manifest cannot describe another build.
# DOWNLOAD_URL is the folder the installer is published in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
msi=$1
folder=$2
download_url=$3

identifier=QuillonMesstechnik.Quillon470
manifest_version=1.6.0

# property NAME: a value of the installer's Property table.
property() {
  msiinfo export "$msi" Property | tr -d '\r' | awk -F '\t' -v name="$1" '$1 == name { print $2 }'
}
version=$(property ProductVersion)
product_code=$(property ProductCode)
upgrade_code=$(property UpgradeCode)
publisher=$(property Manufacturer)
name=$(property ProductName)
# ALLUSERS=1: the installer writes into "Program Files" for every user.
if [ "$(property ALLUSERS)" = 1 ]; then scope=machine; else scope=user; fi
for value in version product_code upgrade_code publisher name; do
  [ -n "${!value}" ] || { echo "make-winget.sh: $msi has no $value" >&2; exit 1; }
done
sha256=$(sha256sum "$msi" | cut -d' ' -f1 | tr a-f A-F)
copyright=$(grep -m1 '^Copyright' "$root/LICENSE")
homepage=$(sed -n 's/^set(QUILLON_HOMEPAGE "\([^"]*\)".*/\1/p' "$root/packaging/CMakeLists.txt")

mkdir -p "$folder"
# manifest_head TYPE: the lines every manifest starts with.
manifest_head() {
  printf '# Made by scripts/package.sh from %s.\n' "$(basename "$msi")"
  printf '# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n' \
    "$1" "$manifest_version"
  printf 'PackageIdentifier: %s\n' "$identifier"
  printf 'PackageVersion: "%s"\n' "$version"
}
# manifest_tail TYPE: the lines every manifest ends with.
manifest_tail() {
  printf 'ManifestType: %s\n' "$1"
  printf 'ManifestVersion: %s\n' "$manifest_version"
}

{
  manifest_head version
  printf 'DefaultLocale: de-DE\n'
  manifest_tail version
} >"$folder/$identifier.yaml"

# msiexec's own switches, as offices deploy it (README: /qn); winget adds
# the log and the folder itself.
{
  manifest_head installer
  cat <<EOF
MinimumOSVersion: 10.0.0.0
InstallerLocale: de-DE
InstallerType: msi
Scope: $scope
InstallModes:
  - interactive
  - silent
  - silentWithProgress
InstallerSwitches:
  Silent: /qn /norestart
  SilentWithProgress: /passive /norestart
UpgradeBehavior: install
ProductCode: "$product_code"
AppsAndFeaturesEntries:
  - DisplayName: "$name"
    Publisher: "$publisher"
    DisplayVersion: "$version"
    ProductCode: "$product_code"
    UpgradeCode: "$upgrade_code"
Installers:
  - Architecture: x64
    InstallerUrl: $download_url$(basename "$msi")
    InstallerSha256: "$sha256"
EOF
  manifest_tail installer
} >"$folder/$identifier.installer.yaml"

{
  manifest_head defaultLocale
  cat <<EOF
PackageLocale: de-DE
Publisher: "$publisher"
PublisherUrl: $homepage
PackageName: "$name"
PackageUrl: $homepage
License: MIT
Copyright: "$copyright"
ShortDescription: Messdaten des KT470 in die Bürosoftware übernehmen
Description: >-
  Schornsteinfeger messen Abgasemissionen mit dem KT470, das seine Messdaten
  zusammen mit dem Brennstoff und dem Kunden speichert, zu dem sie gehören.
  Quillon 470 verbindet das Gerät über die serielle Leitung seines USB-Adapters
  mit der Bürosoftware: Es holt alle gespeicherten Messdaten in eine
  Transferdatei vom Typ "Kompatibel 330 (BimschV,CO)", "ZIV 2000" oder
  "CSV Typenkennung" und sendet Kundennummern aus einer Transferdatei zum Gerät,
  im Fenster "Dateninterface für KT470" oder unbeaufsichtigt von der
  Kommandozeile (quillon470-cli.exe).
Moniker: quillon470
Tags:
  - kt470
  - schornsteinfeger
  - abgasmessung
  - ziv
EOF
  manifest_tail defaultLocale
} >"$folder/$identifier.locale.de-DE.yaml"
