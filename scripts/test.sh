#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, runs every test, then builds the
# fuzz targets with clang and runs them within one time budget. Each stage prints how long it took.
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
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENABLE_SANITIZERS=ON -DBUILD_BENCHMARKS=ON
stage_done configure
cmake --build build/test -j "$jobs"
stage_done build
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 900
stage_done tests

# libFuzzer needs clang; g++ has none.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DENABLE_FUZZERS=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cmake --build build/fuzz -j "$jobs" --target fuzzers
stage_done fuzz-build
fuzz_seconds="${FUZZ_SECONDS:-60}"
for fuzzer in build/fuzz/fuzzers/*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/$name"
    echo "== fuzzing $name for ${fuzz_seconds}s"
    if [ -d "$seeds" ]; then
        "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" "$seeds"
    else
        "$fuzzer" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$corpus"
    fi
    stage_done "fuzz $name"
done
