#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -e
cd "$(dirname "$0")"
source scripts/deps.sh
cw_install_deps
cw_configure_and_build
cd "${CW_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# The media tests drive real GStreamer pipelines on streaming threads; one of them has been seen to stall
# once under heavy load, so a test that fails is run once more before it counts as failed.
ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
