#!/usr/bin/env bash
# Sets up the machine, builds, and starts Tunovex on a demo library in a demo profile of its own
# (settings, log and downloads under build/demo/), so a user's own settings are never touched.
# A disc image of the demo songs sits beside the library (build/demo/discs/), served by the
# simulated CD drive that TUNOVEX_SCSI points the program at. With --engine the program opens in
# its engine view, the source pane on that drive: check its tracks and press ENCODE to turn the
# disc into library songs.
# The demo shop runs beside it on a free loopback port, selling the demo songs; it stops when
# Tunovex ends. Without a display it runs in a virtual one. A plain build/bin/tunovex uses your
# own settings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

demo="$PWD/build/demo"
if [ ! -f "$demo/library/ENGLISH.INX" ]; then
    echo "Making the demo library in $demo/library ..."
    rm -rf "$demo/library"
    build/bin/make-demo-library "$demo/library" >/dev/null
fi
disc="$demo/discs/library.disc"
if [ ! -f "$disc" ] || [ "$demo/library/ENGLISH.INX" -nt "$disc" ]; then
    echo "Making the demo disc image in $demo/discs ..."
    build/bin/make-disc-image "$demo/library" "$demo/discs" >/dev/null
fi
export TUNOVEX_SCSI="sim:$demo/discs"
mkdir -p "$demo/config/ZOKA Tunovex" "$demo/data"
settings="$demo/config/ZOKA Tunovex/tunovex.ini"
if [ ! -f "$settings" ]; then
    printf '[Settings]\nPathTarget=%s\n' "$demo/library" > "$settings"
fi
export XDG_CONFIG_HOME="$demo/config"
export TUNOVEX_DATA_DIR="$demo/data"
for argument in "$@"; do
    # The first engine run starts on the demo disc; later runs keep the folder last used.
    if [ "$argument" = "--engine" ] && ! grep -qi '^PathSource=' "$settings"; then
        build/bin/tunovex-cli settings set Settings PathSource "$disc"
    fi
done

# The shop prints its address as its first line; its request log goes to build/demo/shop.log.
address_file="$demo/shop.address"
: > "$address_file"
build/bin/demo-shop --port 0 --songs "$demo/library" > "$address_file" 2> "$demo/shop.log" &
shop_pid=$!
stop_shop() {
    kill "$shop_pid" 2>/dev/null || true
    wait "$shop_pid" 2>/dev/null || true
}
trap stop_shop EXIT
trap 'exit 130' INT TERM

address=""
for _ in $(seq 100); do
    address="$(head -n 1 "$address_file")"
    if [ -n "$address" ] || ! kill -0 "$shop_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ -z "$address" ]; then
    echo "The demo shop did not start; see $demo/shop.log" >&2
    exit 1
fi
# The port changes from run to run: point the demo profile at this one.
build/bin/tunovex-cli settings set Settings ShopServer "$address"
echo "Demo shop: $address (requests logged in $demo/shop.log)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Tunovex inside Xvfb (xvfb-run)."
    xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/tunovex "$@"
else
    build/bin/tunovex "$@"
fi
