#!/usr/bin/env bash
# Installs what Tunovex needs on Debian 12 and builds it. Safe to run any number of times: it
# installs only missing packages and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
    qt6-webengine-dev libqt6webenginecore6-bin
    libmp3lame-dev libmp3lame0 lame libmpg123-dev
    libcurl4-openssl-dev libminizip-dev zlib1g-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev
    mpg123 id3v2
    libmpg123-dev qt6-multimedia-dev ffmpeg
    xvfb xauth
    qt6-svg-dev desktop-file-utils appstream dpkg-dev groff-base
    clang-14 libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} > 0)); then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

preset="${TUNOVEX_PRESET:-release}"
# CI treats warnings as errors; elsewhere the build keeps whatever it was configured with, so
# switching between the run and test commands never rebuilds everything.
werror=()
if [ -n "${CI:-}" ]; then
    werror=(-DTUNOVEX_WERROR=ON)
fi
cmake --preset "$preset" "${werror[@]}" >/dev/null
cmake --build --preset "$preset"
