#!/usr/bin/env bash
# Builds the Debian package of Tunovex and prints its path:
#   scripts/package.sh [--build-dir DIR] [--no-build] [OUTDIR]
# By default it sets up the machine and builds the release preset (scripts/setup.sh), then packs
# build/ with CPack into build/package/. --no-build packs a build folder as it is (the package
# test does, inside a build that is complete). Install it with
#   sudo apt install ./build/package/tunovex_1.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
do_build=1
out=""
while (($# > 0)); do
    case "$1" in
        --build-dir) build="$2"; shift 2 ;;
        --no-build) do_build=0; shift ;;
        -*) echo "usage: scripts/package.sh [--build-dir DIR] [--no-build] [OUTDIR]" >&2; exit 2 ;;
        *) out="$1"; shift ;;
    esac
done
if ((do_build)); then
    scripts/setup.sh
fi
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "No build folder: $build" >&2; exit 1; }
out="${out:-$build/package}"
mkdir -p "$out"
# dpkg-shlibdeps reads the programs' libraries to name the packages they come from.
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log" >&2
    exit 1
}
ls -t "$out"/tunovex_*.deb | head -n 1
