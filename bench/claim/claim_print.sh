#!/bin/sh
# The whole unattended run, measured: writes the large claim (bench/claim/LargeClaim.cpp) into a
# fresh folder under the temporary folder, runs the claim printer on it in-process (claim_print),
# then the drawing floor (claim_print_floor: the run's own page operations, recorded once by a
# second, unmeasured run of claim_print --operations, replayed into the same PDFs with QPdfWriter
# alone on as many threads as the run uses) and a zip of the claim folder that stores the entries
# the run's archive stores and deflates the rest (`zip -1`), and prints the run's ratio to floor +
# zip and the drawing operations of the run and of the floor. The folder is removed at the end. A
# run of the printer that ends with a status other than 0 stops the benchmark: it did not store
# everything, so its times are not the printer's work.
#
#   bench/claim/claim_print.sh BUILD_FOLDER [large_claim options, e.g. --size small or --photos 10]
#
# BUILD_FOLDER is a Release build with -DBUILD_BENCHMARKS=ON. PERF=1 records the run with perf
# and prints its hottest functions. RUNS=N repeats the printer, the floor and zip N times in turn,
# each printer run on the claim as generated, and prints each figure's min / median / max: on a
# busy machine single runs vary by a third. CPUS=LIST (as `taskset -c` takes it, e.g. 0 or 0,1)
# runs the printer, the floor and zip on those CPUs only; FLOOR_THREADS=N sets the floor's threads.
set -eu

build="$(cd "$1" && pwd)"
shift
bench="$build/bench"
work="$(mktemp -d "${TMPDIR:-/tmp}/claim-print.XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM

"$bench/large_claim" "$work" "$@"
cp "$bench/claim_print" "$work/program/"
mkdir -p "$work/tmp"
# Each run prints the claim as generated: the queue rows of one run are not there for the next.
cp -a "$work/db" "$work/db.generated"

# On the CPUs asked for, or on all.
on_cpus() {
    if [ -n "${CPUS:-}" ]; then
        taskset -c "$CPUS" "$@"
    else
        "$@"
    fi
}

# No display: the claim printer's own headless start.
run_printer() {
    on_cpus env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" "$@"
}

# A run that did not store everything (its boxes above say what) measured something else than the
# claim printer's work: no figures are given for it.
require_stored() {
    status=$(awk '/^exit status/ {print $3}' "$1")
    if [ "${status:-}" != 0 ]; then
        echo "claim_print.sh: the claim printer ended with status ${status:-unknown}: no figures for this run" >&2
        exit 1
    fi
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
            --archive "$work/archive.rqx" | tee "$work/run-$run.txt"
        perf report -i "$work/perf.data" --no-children --percent-limit 1 --stdio 2>/dev/null | grep -v '^$' | head -60
    else
        run_printer "$work/program/claim_print" "$work/db" --pdfs "$work/pdfs" --archive "$work/archive.rqx" \
            | tee "$work/run-$run.txt"
    fi
    require_stored "$work/run-$run.txt"

    if [ "$run" = 1 ]; then
        pages=$(awk '/^pages written/ {print $3}' "$work/run-1.txt")
        # The page operations of the run's PDFs, recorded by a run of its own on the claim as
        # generated, and the entries the run's archive stores rather than deflates.
        rm -rf "$work/db"
        cp -a "$work/db.generated" "$work/db"
        echo "== the run's page operations recorded (a run of its own, not measured)"
        # Its status is read from what it prints, as the measured run's is.
        run_printer "$work/program/claim_print" "$work/db" --operations "$work/operations.bin" \
            >"$work/operations-run.txt" || true
        require_stored "$work/operations-run.txt"
        grep -E '^(run draws|page holds)' "$work/operations-run.txt" | tee "$work/run-draws.txt"
        zipinfo "$work/archive.rqx" | awk '$6 ~ /^(stor|def.)$/ {
            method = $6; $1 = $2 = $3 = $4 = $5 = $6 = $7 = $8 = ""; sub(/^ +/, "")
            if ($0 ~ /^CLAIMS\/C1001\//) print > ("'"$work"'/" (method == "stor" ? "stored" : "deflated") ".txt")
        }'
        touch "$work/stored.txt" "$work/deflated.txt"
        echo "archive entries of the claim folder: $(wc -l <"$work/stored.txt") stored, $(wc -l <"$work/deflated.txt") deflated"
    fi

    echo "== drawing floor: the run's page operations replayed"
    if [ -n "${FLOOR_THREADS:-}" ]; then
        on_cpus "$bench/claim_print_floor" "$work/operations.bin" "$work/floor" --threads "$FLOOR_THREADS" \
            | tee "$work/floor-$run.txt"
    else
        on_cpus "$bench/claim_print_floor" "$work/operations.bin" "$work/floor" | tee "$work/floor-$run.txt"
    fi
    cat "$work/run-draws.txt"

    echo "== zip of the claim folder: -1, the entries the run's archive stores stored"
    zip_start=$(date +%s.%N)
    (cd "$work/db" && on_cpus zip -1 -q "$work/claim.zip" -@ <"$work/deflated.txt" \
        && on_cpus zip -0 -q "$work/claim.zip" -@ <"$work/stored.txt")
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
