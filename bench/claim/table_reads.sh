#!/bin/sh
# The tables one claim costs to print and to upload: the claim printer on claim 1001 and then the
# tray tool's upload pass over the rows it queued, once on the demo claims database and once on
# the same database grown to an office's size (CLAIMS claims in claims.db, 20,000 by default, and
# UPLOADED rows uploaded long ago in VTPrintQueue.DB, 50,000 by default). Prints each run's wall
# time and the bytes it read from each table file of the database folder, against the file's size.
#
#   bench/claim/table_reads.sh BUILD_FOLDER
#
# BUILD_FOLDER is a build with -DBUILD_BENCHMARKS=ON holding bench/table_reads and
# tools/claimdb/claimdb. The pass posts to a local HTTPS server that accepts every packet
# (bench/uploader/discard_server.py). The databases are written first and left a moment, as an
# office's database stands when a claim is printed: a reading of a file changed within the last
# step of its times is checked again at every open.
set -eu

build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/../.." && pwd)"
claims=${CLAIMS:-20000}
uploaded=${UPLOADED:-50000}
work="$(mktemp -d "${TMPDIR:-/tmp}/table-reads.XXXXXX")"
server_pid=
stop() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT INT TERM

# The demo's description with claims.db and the queue grown: copies of claim 1002 under new ids
# (their folders are not there: nothing opens them), and queue rows of other claims long uploaded.
# Beside the demo's own description: its rows name files by paths relative to it.
cp -R "$source/demo" "$work/description"
python3 - "$source/demo/demo-claims.json" "$work/description/office.json" "$claims" "$uploaded" <<'EOF'
import copy, json, sys
description = json.load(open(sys.argv[1]))
claims, uploaded = int(sys.argv[3]), int(sys.argv[4])
tables = {table["file"]: table for table in description["tables"]}
model = tables["claims.db"]["rows"][-1]
for n in range(claims):
    row = copy.deepcopy(model)
    row["ClaimId"] = 100000 + n
    row["ClaimSubDir"] = "C%d" % (100000 + n)
    row["UsersClaimName"] = "HQ-%d" % (100000 + n)
    tables["claims.db"]["rows"].append(row)
tables["VTPrintQueue.DB"]["rows"] = [
    {"UserID": 1, "ClaimID": 100000 + n % max(claims, 1), "ClaimNumber": "CN-%d" % n, "TaskID": str(40000 + n),
     "Uploaded": True, "CompanyID": 1, "AttachmentType": "EST", "AttachmentName": "Document%d.pdf" % n,
     "ShortDescription": "Estimate uploaded long ago", "VTProcessed": True, "VTPacketUID": 5000 + n}
    for n in range(uploaded)]
json.dump(description, open(sys.argv[2], "w"))
EOF

"$build/tools/claimdb/claimdb" build "$source/demo/demo-claims.json" "$work/demo" >/dev/null
"$build/tools/claimdb/claimdb" build "$work/description/office.json" "$work/office" >/dev/null
sleep 3

python3 "$source/platform/net/tests/exchange_server.py" certs "$work/certs" >/dev/null
python3 "$source/bench/uploader/discard_server.py" "$work/certs" >"$work/server.out" &
server_pid=$!
port=
for _ in $(seq 100); do
    port="$(sed -n 's/^PORT //p' "$work/server.out")"
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "table_reads.sh: the discard server did not start" >&2
    exit 1
fi
url="https://127.0.0.1:$port/v2/jwd-api/packet"
for variable in https_proxy HTTPS_PROXY all_proxy ALL_PROXY; do
    unset "$variable"
done

for database in demo office; do
    program="$work/program-$database"
    mkdir -p "$program" "$work/tmp"
    cp "$build/bench/table_reads" "$program/"
    printf '[BDEAlias]\r\nKRVCLAIMSDB=%s\r\n' "$work/$database" >"$program/DBAlias.ini"
    echo "== $database: the claim printer on claim 1001"
    env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" "$program/table_reads" "$work/$database" print 2>/dev/null
    echo "== $database: the upload pass over the rows it queued"
    TMPDIR="$work/tmp" "$program/table_reads" "$work/$database" pass "$url" "$work/certs/ca.pem"
done
