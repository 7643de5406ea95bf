#!/usr/bin/env bash
# The one list of Debian packages Cuewright needs to build, run and test.
# Sourced by run.sh and test.sh; installs only what is missing.
CW_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev
  libicu-dev libzip-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
  ffmpeg xvfb xauth
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav libdvdread-dev dvdauthor
  fontconfig fonts-dejavu-core fonts-liberation locales
  libaspell-dev libaspell15 aspell aspell-en
)

cw_install_deps() {
  local missing=() p
  for p in "${CW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

cw_configure_and_build() {
  local dir="${CW_BUILD_DIR:-build}"
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${CW_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" || return 1
  fi
  cmake --build "$dir" -j "$(nproc)" || return 1
}
