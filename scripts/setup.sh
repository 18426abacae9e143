#!/usr/bin/env bash
# Installs what the build needs (Debian packages, by name) and builds into
# build/. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# qt6-translations-l10n: Qt's own dialogs in German; xvfb: window tests on a
# real X server; xdotool and x11-apps (xwd): F1 pressed in the real window;
# libx11-dev: the tests' close_window, which closes it as a close box does.
PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libgmock-dev fonts-liberation
  qt6-translations-l10n xvfb xdotool x11-apps libx11-dev)
PACKAGES+=("$@")

scripts/install-packages.sh "${PACKAGES[@]}"

BUILD_DIR=${BUILD_DIR:-build}
echo "== Building in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
