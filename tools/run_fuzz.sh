#!/usr/bin/env bash
# Runs every fuzz harness built in a fuzz build directory for a bounded time.
#   tools/run_fuzz.sh BUILD_DIR
# ROOFHOP_FUZZ_SECONDS   seconds per harness (default 60)
# ROOFHOP_FUZZ_JOBS      harnesses run side by side (default: the number of CPUs, at most 4)
#
# Each harness first replays its whole seed corpus fuzz/corpus/NAME/ (so a crash that was
# once found and added there stays fixed), then mutates from it into a scratch corpus. A
# finding is written as BUILD_DIR/fuzz-out/NAME/crash-* (or leak-*, timeout-*); copy it into
# fuzz/corpus/NAME/ once it is mended so that every later run replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/run_fuzz.sh BUILD_DIR}" && pwd)
seconds=${ROOFHOP_FUZZ_SECONDS:-60}
cpus=$(nproc 2>/dev/null || echo 2)
jobs=${ROOFHOP_FUZZ_JOBS:-$(( cpus < 4 ? cpus : 4 ))}
case "$seconds" in ''|*[!0-9]*) echo "ROOFHOP_FUZZ_SECONDS must be a whole number" >&2; exit 2;; esac

shopt -s nullglob
harnesses=("$build"/fuzz/*_fuzz)
if [ ${#harnesses[@]} -eq 0 ]; then
    echo "no fuzz harnesses in $build/fuzz" >&2
    exit 1
fi

run_one() {  # harness path
    local bin=$1 name
    name=$(basename "$bin" _fuzz)
    local seeds="$here/fuzz/corpus/$name" out="$build/fuzz-out/$name"
    rm -rf "$out"
    mkdir -p "$out/corpus" "$out/tmp"
    local log="$out/log.txt"
    local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
                -print_final_stats=1 -artifact_prefix="$out/")
    [ -d "$seeds" ] || { echo "$name: no seed corpus $seeds" >&2; return 1; }
    if TMPDIR="$out/tmp" ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
       UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$bin" "${args[@]}" "$out/corpus" "$seeds" >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        echo "$name: ${runs:-?} runs in ${seconds}s, no crash"
    else
        echo "$name: FAILED (see $log)" >&2
        grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -20 >&2
        return 1
    fi
}
export -f run_one
export here build seconds

if ! printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}; then
    echo "fuzzing found a fault: see the FAILED lines above" >&2
    exit 1
fi
