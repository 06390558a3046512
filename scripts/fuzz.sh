#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs them: scripts/fuzz.sh [TARGET|all] [SECONDS]. Each target first runs over
# its seed corpus (fuzz/corpus/TARGET) and what earlier runs found (build-fuzz/corpus/TARGET), then
# fuzzes until SECONDS (default 60) have passed. Exit status 1 when any target found something:
# a crash, a sanitizer report, a broken property, a leak, a slow input or an oversized allocation.
# The input that did it is kept in build-fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-all}"
seconds="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh [TARGET|all] [SECONDS]" >&2
    exit 2
fi

werror=()
if [ -n "${CI:-}" ]; then
    werror=(-DTUNOVEX_WERROR=ON)
fi
cmake --preset fuzz "${werror[@]}" >/dev/null
build=build-fuzz
mapfile -t known < "$build/fuzz-targets.txt"
if [ "$target" = all ]; then
    targets=("${known[@]}")
    cmake --build --preset fuzz
else
    if ! printf '%s\n' "${known[@]}" | grep -qx -- "$target"; then
        echo "unknown fuzz target '$target'; known: ${known[*]}" >&2
        exit 2
    fi
    targets=("$target")
    cmake --build "$build" -j2 --target "fuzz-$target"
fi

export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
# The targets' scratch folders: on a RAM file system when there is one, removed afterwards even
# when a target stopped at a finding.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TUNOVEX_FUZZ_TMP="$(mktemp -d /dev/shm/tunovex-fuzz-run.XXXXXX)"
else
    TUNOVEX_FUZZ_TMP="$(mktemp -d)"
fi
export TUNOVEX_FUZZ_TMP
trap 'rm -rf "$TUNOVEX_FUZZ_TMP"' EXIT
failed=()
summary=()
for name in "${targets[@]}"; do
    work="$build/corpus/$name"
    findings="$build/findings/$name"
    log="$build/logs/$name.log"
    mkdir -p "$work" "$findings" "$build/logs"
    seeds=()
    if [ -d "fuzz/corpus/$name" ]; then
        seeds=("fuzz/corpus/$name")
    fi
    echo "== fuzz-$name: $seconds s"
    status=0
    "$build/bin/fuzz-$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "${seeds[@]}" \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$status" -ne 0 ]; then
        failed+=("$name")
        summary+=("$(printf '%-22s %12s  FOUND (exit %d, log %s)' "$name" "${runs:-?}" "$status" "$log")")
        echo "fuzz-$name found something; the end of its log:"
        tail -n 60 "$log"
    else
        summary+=("$(printf '%-22s %12s  ok' "$name" "${runs:-?}")")
    fi
done

echo
printf '%-22s %12s  %s\n' target executions result
printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
    echo "Findings in: ${failed[*]} (inputs in $build/findings/)" >&2
    exit 1
fi
