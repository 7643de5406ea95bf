#!/usr/bin/env bash
# Installs what is missing, builds and starts Cuewright with the given arguments.
set -e
cd "$(dirname "$0")"
source scripts/deps.sh
cw_install_deps
cw_configure_and_build
exec "${CW_BUILD_DIR:-build}/cuewright" "$@"
