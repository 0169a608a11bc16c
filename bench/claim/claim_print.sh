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
# and prints its hottest functions.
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

# No display: the claim printer's own headless start.
run_printer() {
    env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" "$@"
}
echo "== claim printer"
if [ "${PERF:-0}" = 1 ]; then
    run_printer perf record -g -o "$work/perf.data" "$work/program/claim_print" "$work/db" --pdfs "$work/pdfs" \
        | tee "$work/run.txt"
    perf report -i "$work/perf.data" --no-children --percent-limit 1 --stdio 2>/dev/null | grep -v '^$' | head -60
else
    run_printer "$work/program/claim_print" "$work/db" --pdfs "$work/pdfs" | tee "$work/run.txt"
fi

pdfs=$(awk '/^PDFs written/ {print $3}' "$work/run.txt")
pages=$(awk '/^pages written/ {print $3}' "$work/run.txt")
characters=0
for file in "$work"/pdfs/*; do
    count=$(pdftotext -q "$file" - | tr -d '[:space:]' | wc -c)
    characters=$((characters + count))
done
"$claimdb" blobs "$work/db/CLAIMS/C1001/Image.db" ImageData Description "$work/photos" >/dev/null

echo "== drawing floor: $pdfs PDFs, $pages pages, $characters characters"
"$bench/claim_print_floor" "$work/floor" --pdfs "$pdfs" --pages "$pages" --characters "$characters" \
    --photos "$work/photos" | tee "$work/floor.txt"

echo "== zip -r -1 of the claim folder"
zip_start=$(date +%s.%N)
(cd "$work/db" && zip -r -1 -q "$work/claim.zip" CLAIMS/C1001)
zip_end=$(date +%s.%N)
zip_time=$(awk "BEGIN {print $zip_end - $zip_start}")
printf 'zip wall time        %8.2f s\n' "$zip_time"

run=$(awk '/^wall time/ {print $3}' "$work/run.txt")
floor=$(awk '/^floor wall time/ {print $4}' "$work/floor.txt")
awk -v run="$run" -v floor="$floor" -v zip="$zip_time" \
    'BEGIN {printf "== run / (floor + zip) = %.2f / (%.2f + %.2f) = %.2f\n", run, floor, zip, run / (floor + zip)}'
