#!/usr/bin/env bash
# The Windows packages as offices deploy them: signed, and described to
# winget. Makes a throwaway certificate authority and a code-signing
# certificate with openssl, has scripts/package.sh sign with it, and checks
# with osslsigncode that the .msi and both programs (as the .msi and the .zip
# hold them) verify against that authority, and that an unsigned program, a
# file with one byte changed after signing, and a signature checked against
# another authority do not. Then it checks the winget manifests against
# winget's published schemas (tests/packaging/winget/) and against the
# installer they describe, and that a manifest with a wrong hash or without
# a required field is refused. A build without a certificate comes first:
# nothing in it is signed. Ends with "N passed, N failed".
#
#   BUILD_WIN   a mingw build whose programs to package (the Wine stage's
#               build-win); without it package.sh makes build-win-package
set -uo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.." || exit
ROOT=$PWD

scripts/install-packages.sh openssl osslsigncode msitools unzip python3-jsonschema python3-yaml \
  >/dev/null

. scripts/pass_fail.sh
# expect WHAT COMMAND...: the command succeeds.
expect() {
  local what=$1
  shift
  if "$@" >"$WORK/last.log" 2>&1; then pass "$what"; else
    fail "$what"
    tail -5 "$WORK/last.log" | sed 's/^/    /'
  fi
}
# refuse WHAT COMMAND...: the command fails.
refuse() {
  local what=$1
  shift
  if "$@" >"$WORK/last.log" 2>&1; then fail "$what"; else pass "$what"; fi
}

WORK=$(mktemp -d /tmp/q470-windows-packages.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
if [ -n "${BUILD_WIN:-}" ] && [ ! -f "$BUILD_WIN/bin/quillon470.exe" ]; then
  unset BUILD_WIN  # not built: package.sh makes a build of its own
fi
BUILD=${BUILD_WIN:-build-win-package}
VERSION=$(sed -n 's/^project(Quillon470 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
MSI_NAME=quillon470-$VERSION-x64.msi
ZIP_NAME=quillon470-$VERSION-windows.zip
PROGRAMS=(quillon470.exe quillon470-cli.exe)

# A certificate authority of this run alone, a code-signing certificate it
# issued (in PKCS#12 with a password, as a real one comes), and a second
# authority that issued nothing here.
echo "== A throwaway certificate authority in $WORK/ca"
CA=$WORK/ca
mkdir -p "$CA"
(
  cd "$CA" &&
    openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 2 \
      -subj "/CN=Quillon 470 throwaway test CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" &&
    openssl req -newkey rsa:3072 -nodes -keyout signer.key -out signer.csr \
      -subj "/O=Quillon Messtechnik-Software/CN=Quillon 470 test signer" &&
    printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
      "extendedKeyUsage=codeSigning" >signer.ext &&
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
      -extfile signer.ext -out signer.pem &&
    openssl rand -hex 16 >password.txt &&
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
      -passout file:password.txt -out signer.p12 &&
    openssl req -x509 -newkey rsa:3072 -nodes -keyout stranger.key -out stranger.pem -days 2 \
      -subj "/CN=Another CA"
) >"$WORK/ca.log" 2>&1 || {
  cat "$WORK/ca.log"
  fail "the throwaway certificates could not be made"
  echo "$PASSED passed, $FAILED failed"
  exit 1
}

# verify FILE [CA]: osslsigncode's verdict on FILE's signature against CA
# (the throwaway authority by default), and that it is SHA-256.
verify() {
  local status
  osslsigncode verify -CAfile "${2:-$CA/ca.pem}" -in "$1" >"$WORK/verify.log" 2>&1
  status=$?
  grep -E 'MISMATCH|[Ff]ail|[Ee]rror|^Message digest algorithm' "$WORK/verify.log"
  [ "$status" -eq 0 ] && grep -q '^Message digest algorithm *: SHA256' "$WORK/verify.log"
}
# changed_copy FILE COPY: COPY is FILE with the byte in its middle changed.
changed_copy() {
  cp "$1" "$2"
  local offset byte
  offset=$(($(stat -c %s "$2") / 2))
  byte=$(od -An -tu1 -j "$offset" -N1 "$2" | tr -d ' ')
  printf '%b' "\\$(printf '%03o' $((byte ^ 0xff)))" | dd of="$2" bs=1 seek="$offset" conv=notrunc status=none
  ! cmp -s "$1" "$2"
}
# programs_of PACKAGE FOLDER: the two programs as the .msi or .zip holds them.
programs_of() {
  mkdir -p "$2"
  case $1 in
    *.msi) msiextract -C "$2/all" "$1" >/dev/null && mv "$2"/all/*/quillon470*.exe "$2/" ;;
    *.zip) unzip -q -j "$1" '*/quillon470*.exe' -d "$2" ;;
  esac
}
# signature_in FILE: FILE carries a signature (osslsigncode can take it out).
signature_in() {
  rm -f "$WORK/signature"
  osslsigncode extract-signature -in "$1" -out "$WORK/signature"
}

VALIDATE=(/usr/bin/python3 "$ROOT/tests/packaging/winget/validate_winget.py"
  "$ROOT/tests/packaging/winget/schema-1.6.0")

echo "== Without a certificate (in $WORK/unsigned)"
UNSIGNED=$WORK/unsigned
expect "scripts/package.sh builds without a certificate" \
  env -u QUILLON_SIGN_PKCS12 -u QUILLON_SIGN_PASSWORD_FILE QUILLON_DIST="$UNSIGNED" \
  scripts/package.sh msi zip winget
refuse "the unsigned $MSI_NAME carries no signature" signature_in "$UNSIGNED/$MSI_NAME"
programs_of "$UNSIGNED/$ZIP_NAME" "$WORK/from-unsigned" 2>/dev/null
for program in "${PROGRAMS[@]}"; do
  # The same bytes as the build's stripped program.
  expect "$program in the unsigned $ZIP_NAME is the build's own" \
    cmp "$WORK/from-unsigned/$program" "$BUILD/shipped/$program"
  refuse "$program in the unsigned $ZIP_NAME carries no signature" \
    signature_in "$WORK/from-unsigned/$program"
done
expect "the manifests describe the unsigned $MSI_NAME" \
  "${VALIDATE[@]}" "$UNSIGNED/winget" "$UNSIGNED/$MSI_NAME"

echo "== Signed (in $WORK/signed)"
SIGNED=$WORK/signed
expect "scripts/package.sh signs with QUILLON_SIGN_PKCS12 and QUILLON_SIGN_PASSWORD_FILE" \
  env QUILLON_SIGN_PKCS12="$CA/signer.p12" QUILLON_SIGN_PASSWORD_FILE="$CA/password.txt" \
  QUILLON_DIST="$SIGNED" scripts/package.sh msi zip winget
# Half a signing set-up is an error (64) before anything is built, not an
# unsigned package.
env -u QUILLON_SIGN_PASSWORD_FILE QUILLON_SIGN_PKCS12="$CA/signer.p12" QUILLON_DIST="$WORK/half" \
  scripts/package.sh msi >"$WORK/half.log" 2>&1
status=$?
if [ "$status" -eq 64 ] && [ ! -e "$WORK/half/$MSI_NAME" ]; then
  pass "scripts/package.sh refuses a certificate without its password file"
else
  fail "scripts/package.sh with a certificate and no password file: status $status"
fi

expect "$MSI_NAME verifies against the throwaway authority" verify "$SIGNED/$MSI_NAME"
for package in "$MSI_NAME" "$ZIP_NAME"; do
  programs_of "$SIGNED/$package" "$WORK/from/$package" 2>"$WORK/extract.log" ||
    fail "the programs could not be taken out of $package: $(cat "$WORK/extract.log")"
  for program in "${PROGRAMS[@]}"; do
    expect "$program in $package verifies against the throwaway authority" \
      verify "$WORK/from/$package/$program"
  done
done
for program in "${PROGRAMS[@]}"; do
  expect "$program is the same in $MSI_NAME and $ZIP_NAME" \
    cmp "$WORK/from/$MSI_NAME/$program" "$WORK/from/$ZIP_NAME/$program"
done

# What must not verify: were any of these accepted, the checks above would
# prove nothing.
refuse "the unsigned quillon470.exe does not verify" verify "$WORK/from-unsigned/quillon470.exe"
for file in "$SIGNED/$MSI_NAME" "$WORK/from/$ZIP_NAME/quillon470.exe" \
  "$WORK/from/$ZIP_NAME/quillon470-cli.exe"; do
  name=${file#"$WORK"/}
  changed_copy "$file" "$WORK/changed" || fail "no byte of $name could be changed"
  refuse "$name with one byte changed after signing does not verify" verify "$WORK/changed"
  refuse "$name does not verify against another authority" verify "$file" "$CA/stranger.pem"
done

echo "== winget manifests (against winget's schemas, manifest schema 1.6.0)"
expect "the manifests in winget/ are valid and describe the signed $MSI_NAME" \
  "${VALIDATE[@]}" "$SIGNED/winget" "$SIGNED/$MSI_NAME"
# Manifests made wrong on purpose must be refused.
wrong() {
  rm -rf "$WORK/wrong"
  cp -r "$SIGNED/winget" "$WORK/wrong"
  sed -i "$1" "$WORK/wrong"/*."$2"
}
unsigned_sha256=$(sha256sum "$UNSIGNED/$MSI_NAME" | cut -d' ' -f1 | tr a-f A-F)
wrong "s/^    InstallerSha256: .*/    InstallerSha256: \"$unsigned_sha256\"/" installer.yaml
refuse "a manifest with the installer's SHA-256 from before signing is refused" \
  "${VALIDATE[@]}" "$WORK/wrong" "$SIGNED/$MSI_NAME"
wrong '/^License:/d' locale.de-DE.yaml
refuse "a manifest without its licence is refused" "${VALIDATE[@]}" "$WORK/wrong"
wrong 's/^Scope: .*/Scope: everyone/' installer.yaml
refuse "a manifest with a scope winget does not know is refused" "${VALIDATE[@]}" "$WORK/wrong"

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
