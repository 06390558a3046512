#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (window tests on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset="${TUNOVEX_PRESET:-release}"
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j2
