#!/usr/bin/env bash
# Sets up the machine, builds, and starts Tunovex. Without a display it runs in a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tunovex inside Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/tunovex "$@"
fi
exec build/bin/tunovex "$@"
