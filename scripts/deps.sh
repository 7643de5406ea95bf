#!/usr/bin/env bash
# The one list of Debian packages Cuewright needs to build, run and test.
# Sourced by run.sh and test.sh; installs only what is missing. The GStreamer elements and outside programs
# taken from these packages are listed, with their packages, in scripts/needs.txt (checked by cw_check_needs).
CW_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev libxcb1-dev
  qt6-translations-l10n
  libicu-dev libzip-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libgstreamer1.0-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools gstreamer1.0-x
  ffmpeg xvfb xauth
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav libdvdread-dev dvdauthor genisoimage mkvtoolnix
  gstreamer1.0-alsa gstreamer1.0-plugins-base-apps
  fontconfig fonts-dejavu-core fonts-liberation adwaita-icon-theme locales libc-bin
  libaspell-dev libaspell15 aspell aspell-en
  libxml2-utils lirc
  libruby3.1 ruby-dev ruby
  python3 python3-minimal
)

# Installs the packages named, or without arguments those of CW_PACKAGES.
cw_install_deps() {
  local missing=() p wanted=("$@")
  [ $# -eq 0 ] && wanted=("${CW_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# Peers that only the benchmarks run (scripts/needs.txt rows marked "bench"): not needed to build, run or
# test Cuewright, so run.sh and test.sh neither install nor check them. A benchmark whose peer is missing
# skips it with a message naming this function.
CW_BENCH_PACKAGES=(
  subtitlecomposer
)

cw_install_bench_deps() {
  cw_install_deps "${CW_BENCH_PACKAGES[@]}"
}

CW_NEEDS_TABLE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/needs.txt"

# Checks that the GStreamer elements and outside programs of scripts/needs.txt are there: with "program"
# only those Cuewright itself needs, otherwise also those of the tests. Prints one line for each missing
# piece, naming it and its Debian package, and fails when anything is missing.
cw_check_needs() {
  local scope="${1:-all}" kind name package for rest what failed=0
  local -A elements=()
  if command -v gst-inspect-1.0 >/dev/null 2>&1; then
    # "plugin:  element: description", one line per element of every plugin GStreamer could load.
    while IFS= read -r name; do elements["$name"]=1; done < <(gst-inspect-1.0 2>/dev/null | sed -n 's/^[^:]*: *\([^: ]*\): .*/\1/p')
  fi
  while read -r kind name package for rest; do
    case "$kind" in ''|'#'*) continue ;; esac
    [ "$scope" = program ] && [ "$for" != program ] && continue
    [ "$for" = bench ] && continue
    case "$kind" in
      element) [ -n "${elements[$name]:-}" ] && continue; what="GStreamer element" ;;
      program) command -v "$name" >/dev/null 2>&1 && continue; what="program" ;;
      *) echo "scripts/needs.txt: unknown kind \"$kind\" of $name" >&2; failed=1; continue ;;
    esac
    if [[ " ${CW_PACKAGES[*]} " == *" $package "* ]]; then
      echo "Missing $what $name: install the Debian package $package" >&2
    else
      echo "Missing $what $name: the Debian package $package is not in scripts/deps.sh's list" >&2
    fi
    failed=1
  done < "$CW_NEEDS_TABLE"
  return $failed
}

# Configures the build folder when it is not there yet and builds in it, CW_JOBS jobs at a time (every
# core without it). "tests" (test.sh, and CI from a clean clone): every target, and a folder made here
# leaves out debug information, which is much cheaper. "program" (run.sh, the default): only the program
# folder (target cw_program: cuewright, subtool and their data), and a folder made here keeps debug
# information. A folder that is already there is built as it was configured, whichever script made it,
# so neither script recompiles what the other built.
cw_configure_and_build() {
  local mode="${1:-program}" dir="${CW_BUILD_DIR:-build}" debug=ON target=()
  case "$mode" in
    tests) debug=OFF ;;
    program) target=(--target cw_program) ;;
    *) echo "cw_configure_and_build: unknown mode \"$mode\" (tests or program)" >&2; return 1 ;;
  esac
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${CW_BUILD_TYPE:-RelWithDebInfo}" -DCW_DEBUG_INFO="$debug" \
      "${launcher[@]}" || return 1
  fi
  cmake --build "$dir" -j "${CW_JOBS:-$(nproc)}" "${target[@]}" || return 1
}
