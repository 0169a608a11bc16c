#!/bin/sh
# The Simplified format's figures beside the other bodies of one claim: kind 22 Simplified, kind 25,
# kind 22 Condensed and kind 7, at 200 and 800 areas, each benchmark in a process of its own so
# that its peak memory is its own (the counter reads the process's high-water mark). Prints one
# table: pages of one run, pages per second and milliseconds per page of CPU time (the median of
# five runs), and peak memory (the highest, reached by the third run as the caches fill).
#
#   bench/estimate/simplified_figures.sh BUILD_FOLDER [taskset CPU list, default 5]
#
# BUILD_FOLDER is a Release build with -DBUILD_BENCHMARKS=ON.
set -eu

bench="$(cd "$1" && pwd)/bench/estimate_print_bench"
cpus="${2:-5}"
out="$(mktemp -d "${TMPDIR:-/tmp}/simplified-figures.XXXXXX")"
trap 'rm -rf "$out"' EXIT INT TERM

printf '%-30s %6s %7s %9s %9s %9s\n' benchmark areas pages "pages/s" "ms/page" "peak MB"
for name in BM_PrintContractorSimplified BM_PrintSimplifiedPrintout BM_PrintContractorEstimate BM_PrintEstimate; do
    for areas in 200 800; do
        QT_QPA_PLATFORM=offscreen taskset -c "$cpus" "$bench" --benchmark_filter="^$name/$areas\$" \
            --benchmark_format=json --benchmark_min_time=0 --benchmark_repetitions=5 >"$out/run.json"
        python3 - "$out/run.json" "$name" "$areas" <<'EOF'
import json, sys
runs = [r for r in json.load(open(sys.argv[1]))["benchmarks"] if r.get("run_type") == "iteration"]
run = sorted(runs, key=lambda r: r["pages/s"])[len(runs) // 2]
rate = run["pages/s"]
# The rate counter divides by the main thread's CPU time (ms per iteration here).
pages = rate * run["cpu_time"] / 1000.0
peak = max(r["peak MB"] for r in runs)
print("%-30s %6s %7.0f %9.1f %9.2f %9.0f" % (sys.argv[2], sys.argv[3], pages, rate, 1000.0 / rate, peak))
EOF
    done
done
