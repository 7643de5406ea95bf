#!/usr/bin/env bash
# Installs what is missing, checks the GStreamer elements and programs of scripts/needs.txt, builds and runs
# every test. A test that fails is a fault: there is no second run.
set -e
cd "$(dirname "$0")"
source scripts/deps.sh
cw_install_deps
cw_check_needs all
cw_configure_and_build tests
cd "${CW_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "${CW_JOBS:-$(nproc)}" "$@"
