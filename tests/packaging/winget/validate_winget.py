#!/usr/bin/python3
"""validate_winget.py SCHEMAS MANIFESTS [INSTALLER.msi]

Checks the winget manifests in the folder MANIFESTS as winget's repository
would take them: each file against winget's published JSON schema of its
manifest type (in SCHEMAS), the three files named after their package and
agreeing with each other, and, given the installer, that the installer
manifest describes that very file: its SHA-256, its product code, upgrade
code and version (read with msiinfo) and its file name.

Prints one line per problem and ends with a non-zero status when there is
any. Needs Debian's python3-jsonschema and python3-yaml.
"""

import hashlib
import json
import pathlib
import subprocess
import sys

import jsonschema
import yaml


def load_schema(folder, manifest_type, manifest_version):
    path = folder / f"manifest.{manifest_type}.{manifest_version}.json"
    schema = json.loads(path.read_text(encoding="utf-8"))
    # The schemas name their draft with a trailing "#" and http, which
    # jsonschema does not look up: pick the validator by the draft's name.
    if "2020-12" in schema.get("$schema", ""):
        return jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())
    return jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())


def msi_properties(msi):
    out = subprocess.run(["msiinfo", "export", str(msi), "Property"], check=True,
                         capture_output=True, text=True).stdout
    rows = (line.rstrip("\r").split("\t", 1) for line in out.splitlines()[3:])
    return {row[0]: row[1] for row in rows if len(row) == 2}


def check(schemas, folder, msi):
    problems = []
    files = sorted(folder.glob("*.yaml"))
    manifests = {}
    for path in files:
        try:
            manifest = yaml.safe_load(path.read_text(encoding="utf-8"))
        except (yaml.YAMLError, UnicodeDecodeError) as error:
            problems.append(f"{path.name}: not YAML in UTF-8: {error}")
            continue
        if not isinstance(manifest, dict):
            problems.append(f"{path.name}: not a mapping")
            continue
        manifest_type = manifest.get("ManifestType")
        if manifest_type not in ("version", "installer", "defaultLocale"):
            problems.append(f"{path.name}: ManifestType {manifest_type!r}")
            continue
        if manifest_type in manifests:
            problems.append(f"{path.name}: a second {manifest_type} manifest")
            continue
        manifests[manifest_type] = (path, manifest)
        validator = load_schema(schemas, manifest_type, manifest.get("ManifestVersion", "?"))
        for error in sorted(validator.iter_errors(manifest), key=lambda e: list(e.path)):
            where = "/".join(str(part) for part in error.path) or "(top)"
            problems.append(f"{path.name}: {where}: {error.message}")

    for manifest_type in ("version", "installer", "defaultLocale"):
        if manifest_type not in manifests:
            problems.append(f"no {manifest_type} manifest in {folder}")
    if problems:
        return problems

    version_path, version = manifests["version"]
    identifier = version["PackageIdentifier"]
    locale = version["DefaultLocale"]
    expected_names = {
        "version": f"{identifier}.yaml",
        "installer": f"{identifier}.installer.yaml",
        "defaultLocale": f"{identifier}.locale.{locale}.yaml",
    }
    for manifest_type, (path, manifest) in manifests.items():
        if path.name != expected_names[manifest_type]:
            problems.append(f"{path.name}: should be named {expected_names[manifest_type]}")
        for key in ("PackageIdentifier", "PackageVersion", "ManifestVersion"):
            if manifest.get(key) != version.get(key):
                problems.append(f"{path.name}: {key} {manifest.get(key)!r}, "
                                f"{version_path.name} has {version.get(key)!r}")
    _, default_locale = manifests["defaultLocale"]
    if default_locale["PackageLocale"] != locale:
        problems.append(f"the default locale's manifest is {default_locale['PackageLocale']}, "
                        f"the version manifest names {locale}")

    if msi is not None:
        _, installer = manifests["installer"]
        properties = msi_properties(msi)
        sha256 = hashlib.sha256(msi.read_bytes()).hexdigest()
        expected = {
            "PackageVersion": properties.get("ProductVersion"),
            "ProductCode": properties.get("ProductCode"),
        }
        for key, value in expected.items():
            if installer.get(key) != value:
                problems.append(f"installer manifest: {key} {installer.get(key)!r}, "
                                f"{msi.name} has {value!r}")
        for entry in installer.get("AppsAndFeaturesEntries") or []:
            for key, value in (("ProductCode", properties.get("ProductCode")),
                               ("UpgradeCode", properties.get("UpgradeCode")),
                               ("DisplayVersion", properties.get("ProductVersion"))):
                if entry.get(key) != value:
                    problems.append(f"installer manifest: AppsAndFeaturesEntries {key} "
                                    f"{entry.get(key)!r}, {msi.name} has {value!r}")
        for entry in installer["Installers"]:
            if entry["InstallerSha256"].lower() != sha256:
                problems.append(f"installer manifest: InstallerSha256 {entry['InstallerSha256']}, "
                                f"{msi.name} has {sha256.upper()}")
            if not entry["InstallerUrl"].endswith("/" + msi.name):
                problems.append(f"installer manifest: InstallerUrl {entry['InstallerUrl']} "
                                f"does not name {msi.name}")
    return problems


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 64
    schemas, folder = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    msi = pathlib.Path(argv[3]) if len(argv) == 4 else None
    problems = check(schemas, folder, msi)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
