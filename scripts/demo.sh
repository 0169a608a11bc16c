#!/usr/bin/env bash
# The claim printer on the demo claims database: builds the printer and claimdb, writes the demo
# database into a fresh folder, puts DBAlias.ini beside the printer, prints a demo claim with no
# display, lists the rows the run added to the print queue VTPrintQueue.DB and writes what they
# hold (every PDF and the claim archive) into the demo's output folder, named as the rows name them.
# Then the developer program demo_printouts adds the printouts the unattended run never asks for
# (claim forms, contractor printouts, work order, material listing, scanned documents, notebook,
# attached documents, loss control sheet, activity log, invoice), and scripts/demo-uploader.sh lets the tray tool's test build send the
# queue to the project's own test service on 127.0.0.1.
#   scripts/demo.sh [CLAIMID]      (default 1001; DEMO_BUILD names another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

claim_id="${1:-1001}"
build="${DEMO_BUILD:-build/demo}"
# Tests on only so that the tray tool's test build exists; only the targets below are built.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target Halvorn_Quillstead claimdb_command demo_printouts VT_Uploader_test

work="$(mktemp -d "${TMPDIR:-/tmp}/claim-printer-demo.XXXXXX")"
database="$work/claims"
"$build/tools/claimdb/claimdb" build demo/demo-claims.json "$database"

printer_folder="$work/printer"
mkdir -p "$printer_folder"
cp "$build/apps/Halvorn_Quillstead" "$build/apps/demo_printouts" "$printer_folder/"
printf '[BDEAlias]\r\nKRVCLAIMSDB=%s\r\n' "$database" >"$printer_folder/DBAlias.ini"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/runtime}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
echo "== Halvorn_Quillstead $claim_id (no display; message boxes go to stderr)"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$printer_folder/Halvorn_Quillstead" "$claim_id" || status=$?
echo "== exit status $status (0: every document stored)"

echo "== rows in $database/VTPrintQueue.DB (schema line first; AttachmentData as length and SHA-256)"
"$build/tools/claimdb/claimdb" dump "$database/VTPrintQueue.DB"

# The database is new, so every row is one this run added; claimdb names each file it writes.
output="$work/output"
echo "== the files of those rows, written into $output (Archive_*.RQX is the claim archive, a zip file)"
"$build/tools/claimdb/claimdb" blobs "$database/VTPrintQueue.DB" AttachmentData AttachmentName "$output" \
    || echo "== claimdb left out the rows it names above"

echo "== demo_printouts $claim_id: the printouts the unattended run never asks for, into $output"
env -u DISPLAY -u WAYLAND_DISPLAY "$printer_folder/demo_printouts" "$claim_id" "$output" \
    || echo "== demo_printouts left out the printouts it names above"

./scripts/demo-uploader.sh "$build" "$work"
echo "== the demo stays in $work: claims database in claims/, printer in printer/, what it produced in output/,"
echo "   the tray tool in uploader/, the test service's certificates and requests in service/"
