#!/usr/bin/env bash
# Installs what is missing, builds everything once with clang and the sanitizers (tests, benchmarks
# and fuzz targets from the same objects), runs every test, then runs the fuzz targets within one
# time budget. Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage_done() {
    echo "== stage $1: $((SECONDS - stage_start)) s"
    stage_start=$SECONDS
}

./scripts/install-deps.sh
stage_done install-check

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
jobs=$(nproc)
# A clone in another folder reuses what a run in this tree compiled for the libraries: paths are
# hashed relative to the tree. The test batches name their sources by absolute path, so they miss.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The compiler cache serves a source read with a precompiled header only when told that the
# header's definitions and time macros may be taken as they are (no source uses __DATE__ or __TIME__).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# libFuzzer needs clang, and one clang build compiles each file once for the tests and the fuzz
# targets alike: a second, fuzzing build of the same sources cost a sixth of the cold run.
build=build/ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DENABLE_SANITIZERS=ON -DENABLE_FUZZERS=ON -DBUILD_BENCHMARKS=ON \
    -DWARNINGS_AS_ERRORS=ON
stage_done configure
cmake --build "$build" -j "$jobs"
stage_done build
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
stage_done tests

# One time budget for all targets, so that a new target does not add minutes.
fuzzers=()
for fuzzer in "$build"/fuzzers/*; do
    [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
done
budget="${FUZZ_SECONDS:-120}"
fuzz_seconds=$((budget / ${#fuzzers[@]}))
[ "$fuzz_seconds" -ge 1 ] || fuzz_seconds=1
# The targets whose input decides how much they allocate run under limits that no sound input
# nears (their seeds peak at 43 to 117 MB under the sanitizers, most of it Qt and the sanitizers'
# own): an input that costs far more than its bytes justify is a finding, not a slow run.
memory_limits() {
    case "$1" in
    metafile_playback_fuzz | richtext_reader_fuzz | report_document_file_fuzz | report_picture_file_fuzz \
        | paradox_reader_fuzz)
        echo "-rss_limit_mb=1024 -malloc_limit_mb=256" ;;
    *)
        echo "-rss_limit_mb=2048" ;;
    esac
}
findings="$build/fuzz-findings"
mkdir -p "$findings"
for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/$name"
    inputs=("$corpus")
    [ -d "$seeds" ] && inputs+=("$seeds")
    echo "== fuzzing $name for ${fuzz_seconds}s"
    # shellcheck disable=SC2046 # the limits are separate words
    if ! "$fuzzer" -max_total_time="$fuzz_seconds" $(memory_limits "$name") -timeout=10 \
        -artifact_prefix="$findings/$name-" "${inputs[@]}"; then
        saved=$(ls -t "$findings/$name-"* 2>/dev/null | head -n 1 || true)
        echo "== fuzz target $name found a fault; the input is saved as ${saved:-(nothing saved)}"
        echo "== replay it with: $fuzzer ${saved:-INPUT}"
        exit 1
    fi
    stage_done "fuzz $name"
done
