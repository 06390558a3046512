#!/usr/bin/env bash
# Sets up the machine, builds, and starts Tunovex on a demo library in a demo profile of its own
# (settings, log and downloads under build/demo/), so a user's own settings are never touched.
# Without a display it runs in a virtual one. A plain build/bin/tunovex uses your own settings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

demo="$PWD/build/demo"
if [ ! -f "$demo/library/ENGLISH.INX" ]; then
    echo "Making the demo library in $demo/library ..."
    rm -rf "$demo/library"
    build/bin/make-demo-library "$demo/library" >/dev/null
fi
mkdir -p "$demo/config/ZOKA Tunovex" "$demo/data"
settings="$demo/config/ZOKA Tunovex/tunovex.ini"
if [ ! -f "$settings" ]; then
    printf '[Settings]\nPathTarget=%s\n' "$demo/library" > "$settings"
fi
export XDG_CONFIG_HOME="$demo/config"
export TUNOVEX_DATA_DIR="$demo/data"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tunovex inside Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/tunovex "$@"
fi
exec build/bin/tunovex "$@"
