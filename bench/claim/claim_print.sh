#!/bin/sh
# The whole unattended run, measured: writes the large claim (bench/claim/LargeClaim.cpp) into a
# fresh folder under the temporary folder, runs the claim printer on it in-process (claim_print),
# then the drawing floor (claim_print_floor: the same PDFs, pages, text and photos with QPdfWriter
# alone) and `zip -r -1` of the claim folder, and prints the run's ratio to floor + zip. The folder
# (about 2.5 GB at 300 photos) is removed at the end.
#
#   bench/claim/claim_print.sh BUILD_FOLDER [large_claim options, e.g. --size small or --photos 10]
#
# BUILD_FOLDER is a Release build with -DBUILD_BENCHMARKS=ON. PERF=1 records the run with perf
# and prints its hottest functions. RUNS=N repeats the printer, the floor and zip N times in turn,
# each printer run on the claim as generated, and prints each figure's min / median / max: on a
# busy machine single runs vary by a third.
set -eu

build="$(cd "$1" && pwd)"
shift
bench="$build/bench"
claimdb="$build/tools/claimdb/claimdb"
work="$(mktemp -d "${TMPDIR:-/tmp}/claim-print.XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM

"$bench/large_claim" "$work" "$@"
cp "$bench/claim_print" "$work/program/"
mkdir -p "$work/tmp"
# Each run prints the claim as generated: the queue rows of one run are not there for the next.
cp -a "$work/db" "$work/db.generated"

# No display: the claim printer's own headless start.
run_printer() {
    env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" "$@"
}

runs=${RUNS:-1}
run=1
while [ "$run" -le "$runs" ]; do
    if [ "$run" -gt 1 ]; then
        rm -rf "$work/db" "$work/pdfs" "$work/floor" "$work/claim.zip"
        cp -a "$work/db.generated" "$work/db"
    fi
    echo "== claim printer (run $run of $runs)"
    if [ "${PERF:-0}" = 1 ]; then
        run_printer perf record -g -o "$work/perf.data" "$work/program/claim_print" "$work/db" --pdfs "$work/pdfs" \
            | tee "$work/run-$run.txt"
        perf report -i "$work/perf.data" --no-children --percent-limit 1 --stdio 2>/dev/null | grep -v '^$' | head -60
    else
        run_printer "$work/program/claim_print" "$work/db" --pdfs "$work/pdfs" | tee "$work/run-$run.txt"
    fi

    if [ "$run" = 1 ]; then
        pdfs=$(awk '/^PDFs written/ {print $3}' "$work/run-1.txt")
        pages=$(awk '/^pages written/ {print $3}' "$work/run-1.txt")
        characters=0
        for file in "$work"/pdfs/*; do
            count=$(pdftotext -q "$file" - | tr -d '[:space:]' | wc -c)
            characters=$((characters + count))
        done
        "$claimdb" blobs "$work/db/CLAIMS/C1001/Image.db" ImageData Description "$work/photos" >/dev/null
    fi

    echo "== drawing floor: $pdfs PDFs, $pages pages, $characters characters"
    "$bench/claim_print_floor" "$work/floor" --pdfs "$pdfs" --pages "$pages" --characters "$characters" \
        --photos "$work/photos" | tee "$work/floor-$run.txt"

    echo "== zip -r -1 of the claim folder"
    zip_start=$(date +%s.%N)
    (cd "$work/db" && zip -r -1 -q "$work/claim.zip" CLAIMS/C1001)
    zip_end=$(date +%s.%N)
    zip_time=$(awk "BEGIN {print $zip_end - $zip_start}")
    printf 'zip wall time        %8.2f s\n' "$zip_time"

    wall=$(awk '/^wall time/ {print $3}' "$work/run-$run.txt")
    cpu=$(awk '/^CPU time/ {print $3}' "$work/run-$run.txt")
    peak=$(awk '/^peak resident memory/ {print $4}' "$work/run-$run.txt")
    floor=$(awk '/^floor wall time/ {print $4}' "$work/floor-$run.txt")
    awk -v run="$wall" -v floor="$floor" -v zip="$zip_time" \
        'BEGIN {printf "== run / (floor + zip) = %.2f / (%.2f + %.2f) = %.2f\n", run, floor, zip, run / (floor + zip)}'
    echo "$wall $floor $zip_time $peak $pages $cpu" >>"$work/figures.txt"
    run=$((run + 1))
done

# Each figure's smallest, middle and largest value over the runs.
if [ "$runs" -gt 1 ]; then
    echo "== $runs runs, min / median / max"
    column_range() {
        sort -g | awk '{value[NR] = $1} END {printf "%.2f / %.2f / %.2f\n", value[1], value[int((NR + 1) / 2)], value[NR]}'
    }
    printf 'run wall time (s)         '; awk '{print $1}' "$work/figures.txt" | column_range
    printf 'run CPU time (s)          '; awk '{print $6}' "$work/figures.txt" | column_range
    printf 'floor wall time (s)       '; awk '{print $2}' "$work/figures.txt" | column_range
    printf 'zip wall time (s)         '; awk '{print $3}' "$work/figures.txt" | column_range
    printf 'run / (floor + zip)       '; awk '{print $1 / ($2 + $3)}' "$work/figures.txt" | column_range
    printf 'ms per page               '; awk '{print 1000 * $1 / $5}' "$work/figures.txt" | column_range
    printf 'peak resident memory (MB) '; awk '{print $4}' "$work/figures.txt" | column_range
fi
