#!/usr/bin/env bash
# Installs what is missing, builds and starts Cuewright with the given arguments.
# The program runs in the folder you call this from, so relative file names and "-V" work there;
# its program folder (configuration, data, lang, patches) is the build folder.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
(
  cd "$here"
  source scripts/deps.sh
  cw_install_deps
  cw_check_needs program
  cw_configure_and_build program >/dev/null || cw_configure_and_build program
)
exec "$here/${CW_BUILD_DIR:-build}/cuewright" "$@"
