# The Windows installer under Wine: an older version, then this one in
# place, the installed programs used, and a silent removal that leaves
# nothing. Sourced by scripts/test-windows.sh after wine_window.sh, whose
# helpers (and those of wine_e2e.sh) it uses.

PROGRAM_FILES_FOLDER='C:\Program Files\Quillon470'
INSTALLED_DIR=$WINEPREFIX/drive_c/Program\ Files/Quillon470
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

installed_products() {
  wine reg query "$UNINSTALL_KEY" /s 2>/dev/null | tr -d '\r' |
    grep -E '^ +(DisplayName|DisplayVersion|Publisher) ' | sed 's/^ *//' | sort || true
}
start_menu_entries() { find "$WINEPREFIX/drive_c" -name 'Dateninterface für KT470.lnk' | wc -l; }

# The installer and the .zip as scripts/package.sh makes them for users,
# from this stage's build.
MSI=$ROOT/dist/quillon470-$VERSION-x64.msi
ZIP=$ROOT/dist/quillon470-$VERSION-windows.zip

begin_case "installer and .zip made by scripts/package.sh"
# Unsigned, whatever the caller's environment: the programs are compared with
# the build's below.
(cd "$ROOT" && env -u QUILLON_SIGN_PKCS12 -u QUILLON_SIGN_PASSWORD_FILE BUILD_WIN=$BUILD_WIN \
  scripts/package.sh msi zip >"$CASE_DIR/package" 2>&1) ||
  CASE_PROBLEMS+=("scripts/package.sh msi zip failed: $(tail -3 "$CASE_DIR/package")")
[ -s "$MSI" ] || CASE_PROBLEMS+=("no $MSI")
{ unzip -Z1 "$ZIP" 2>/dev/null || true; } | sort >"$CASE_DIR/zip-content"
printf '%s\n' quillon470-$VERSION-windows/ quillon470-$VERSION-windows/LICENSE.txt \
  quillon470-$VERSION-windows/README.md quillon470-$VERSION-windows/quillon470-cli.exe \
  quillon470-$VERSION-windows/quillon470.exe quillon470-$VERSION-windows/handbuch.html \
  quillon470-$VERSION-windows/handbuch-bilder/ \
  $(cd "$ROOT/docs/handbook" && printf "quillon470-$VERSION-windows/%s\n" handbuch-bilder/*.png) |
  sort >"$CASE_DIR/expected-zip-content"
expect_file "the .zip's content" "$CASE_DIR/zip-content" "$CASE_DIR/expected-zip-content"
(cd "$ROOT/dist" && sha256sum --quiet -c SHA256SUMS >"$CASE_DIR/sums" 2>&1) ||
  CASE_PROBLEMS+=("dist/SHA256SUMS does not match: $(cat "$CASE_DIR/sums")")
end_case

begin_case "installer: an older version, then this one in its place"
# The version before this one: one patch back, or the last of the minor before.
if ((VERSION_PATCH > 0)); then
  older_version=$VERSION_MAJOR.$VERSION_MINOR.$((VERSION_PATCH - 1))
else
  older_version=$VERSION_MAJOR.$((VERSION_MINOR - 1)).99
fi
"$ROOT/packaging/windows/make-msi.sh" "$WIN_BIN" "$RUN_DIR/quillon470-old.msi" "$older_version" ||
  CASE_PROBLEMS+=("the older installer could not be made")
wine msiexec /i "$(win_path "$RUN_DIR/quillon470-old.msi")" /qn >/dev/null 2>&1 ||
  CASE_PROBLEMS+=("the older version did not install")
wine msiexec /i "$(win_path "$MSI")" /qn >/dev/null 2>&1 ||
  CASE_PROBLEMS+=("this version did not install over it")
installed_products >"$CASE_DIR/products"
printf '%s\n' "DisplayName    REG_SZ    Quillon 470" "DisplayVersion    REG_SZ    $VERSION" \
  "Publisher    REG_SZ    Quillon Messtechnik-Software" | sort >"$CASE_DIR/expected-products"
expect_file "programs and features" "$CASE_DIR/products" "$CASE_DIR/expected-products"
for file in quillon470.exe quillon470-cli.exe README.md LICENSE.txt handbuch.html \
  $(cd "$ROOT/docs/handbook" && echo handbuch-bilder/*.png); do
  [ -f "$INSTALLED_DIR/$file" ] || CASE_PROBLEMS+=("$file is not installed")
done
cmp -s "$INSTALLED_DIR/quillon470.exe" "$WIN_BIN/../shipped/quillon470.exe" ||
  CASE_PROBLEMS+=("the installed window is not this version's")
unzip -p "$ZIP" quillon470-$VERSION-windows/quillon470.exe | cmp -s - "$INSTALLED_DIR/quillon470.exe" ||
  CASE_PROBLEMS+=("the .zip's window is not the installer's")
[ "$(start_menu_entries)" -eq 1 ] || CASE_PROBLEMS+=("no start menu entry \"Dateninterface für KT470\"")
end_case

begin_case "installer: the installed programs fetch; ZIVID.txt goes to %LOCALAPPDATA%"
set_port_names COM5 ""
start_sim device 5
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Quillon470/ZIVID.txt
(cd "$CASE_DIR" && timeout 120 wine "$PROGRAM_FILES_FOLDER\\quillon470-cli.exe" --version >"$CASE_DIR/version" 2>&1) ||
  CASE_PROBLEMS+=("--version failed")
expect_text "version" "$CASE_DIR/version" "$SHOWN_VERSION"$'\r\n'
(cd "$CASE_DIR" && timeout 120 wine "$PROGRAM_FILES_FOLDER\\quillon470-cli.exe" /E3 "$(win_path "$CASE_DIR/mess.dat")" \
  >"$CASE_DIR/out" 2>"$CASE_DIR/err") || CASE_PROBLEMS+=("the installed CLI's fetch failed")
expect_file "transfer file" "$CASE_DIR/mess.dat" "$(expected_with_today ziv_E3)"
zivid=$(find "$WINEPREFIX"/drive_c/users -path '*/AppData/Local/Quillon470/ZIVID.txt' | head -1)
expect_file "ZIVID.txt in %LOCALAPPDATA%\\Quillon470" "${zivid:-missing}" "$SESSIONS/ziv_E3/expected/ZIVID.txt"
expect_no_file "ZIVID.txt beside the program" "$INSTALLED_DIR/ZIVID.txt"
end_case

begin_case "installer: removed silently, nothing of it left"
wine msiexec /x "$(win_path "$MSI")" /qn >/dev/null 2>&1 ||
  CASE_PROBLEMS+=("the removal failed")
[ -e "$INSTALLED_DIR" ] && CASE_PROBLEMS+=("left behind: $(ls "$INSTALLED_DIR" | tr '\n' ' ')")
[ -z "$(installed_products)" ] || CASE_PROBLEMS+=("still in programs and features")
[ "$(start_menu_entries)" -eq 0 ] || CASE_PROBLEMS+=("the start menu entry stays")
end_case

set_port_names "" ""
