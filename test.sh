#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -e
cd "$(dirname "$0")"
source scripts/deps.sh
cw_install_deps
cw_configure_and_build
cd "${CW_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)" "$@"
