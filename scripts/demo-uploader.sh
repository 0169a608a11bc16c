#!/usr/bin/env bash
# The tray tool on a claims database the demo printed into: its test build (VT_Uploader_test, which
# takes the test service's certificate authority and short timers from the command line) drains the
# print queue VTPrintQueue.DB into the project's own claim-exchange test service on 127.0.0.1
# (platform/net/tests/exchange_server.py), then the queue rows marked uploaded are listed with the
# packet ids the service gave them. No other address is reached.
#   scripts/demo-uploader.sh BUILD DEMO_FOLDER
# BUILD: a build folder that holds apps/VT_Uploader_test and tools/claimdb/claimdb (configured with
# tests on); DEMO_FOLDER: the folder scripts/demo.sh names at its end (claims/ in it).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD DEMO_FOLDER" >&2
    exit 2
fi
build="$1"
work="$2"
database="$work/claims"
claimdb="$build/tools/claimdb/claimdb"
tray="$work/uploader"
service="$work/service"
mkdir -p "$tray" "$service" "$tray/data" "$tray/tmp"

# The test service: its own certificate authority and a leaf for 127.0.0.1. It reports no new
# assignment, accepts every packet with a packet id of its own (9001 on) and every milestone.
python3 platform/net/tests/exchange_server.py certs "$service/certs"
python3 - "$service/replies.json" <<'EOF'
import json, sys
accepted = lambda body: {"status": 200, "reason": "OK", "body": body}
json.dump({"/v2/jwd-api/assignments": [accepted("[]")],
           "/v2/jwd-api/packet": [accepted('{"packetuid":%d}' % (9001 + n)) for n in range(200)],
           "/v2/jwd-api/comments": [accepted("{}")]}, open(sys.argv[1], "w"))
EOF
# The service appends every request it takes to requests.jsonl: a run on a demo folder that was
# uploaded before counts only the requests after those already there.
requests_before=0
if [ -f "$service/requests.jsonl" ]; then
    requests_before="$(wc -l <"$service/requests.jsonl")"
fi
server_pid=
tray_pid=
stop() {
    for pid in $tray_pid $server_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop EXIT
python3 platform/net/tests/exchange_server.py serve "$service/certs" good "$service/replies.json" \
    "$service/requests.jsonl" >"$service/server.out" &
server_pid=$!
port=
for _ in $(seq 100); do
    port="$(sed -n 's/^PORT //p' "$service/server.out")"
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "== the test service did not start" >&2
    exit 1
fi
url="https://127.0.0.1:$port/v2/jwd-api"
echo "== the claim-exchange test service listens on $url"

# The tray tool beside its DBAlias.ini (the key spelled as the product's set-up writes it), the
# service login in the claims database's UserP.ini for the machine user MANAGER (CONTROL.DB's user 1,
# access level 10: every pending row is its to send; the password "Ab" in its code form).
cp "$build/apps/VT_Uploader_test" "$tray/"
printf '[BDEAlias]\r\nKRVClaimsDB=%s\r\n' "$database" >"$tray/DBAlias.ini"
# A second run on the same demo folder replaces the first run's service address.
sed -i '/^VTUser=/d; /^VTPass=/d; /^VTURLV2=/d' "$database/UserP.ini"
printf 'VTUser=demo-login\r\nVTPass=27;234;\r\nVTURLV2=%s\r\n' "$url" >>"$database/UserP.ini"
mkdir -p "$tray/data/Plovex/Varentis"
printf '[MachineUser]\r\nUser=MANAGER\r\nUID=1\r\nALevel=10\r\n' >"$tray/data/Plovex/Varentis/Varentis.ini"
mkdir -p -m 700 "$tray/runtime"

echo "== VT_Uploader_test drains the print queue (no display; its log: $database/Varentis/log.txt)"
(
    cd "$tray"
    exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR="$tray/tmp" XDG_RUNTIME_DIR="$tray/runtime" \
        XDG_DATA_HOME="$tray/data" ./VT_Uploader_test --ca-file "$service/certs/ca.pem" --start-wait 0 \
        --check-interval 3600000 --retry-interval 3600000
) 2>"$tray/stderr.txt" &
tray_pid=$!
drained=
for _ in $(seq 1200); do
    if grep -q '^Queue drained$' "$tray/stderr.txt"; then
        drained=1
        break
    fi
    kill -0 "$tray_pid" 2>/dev/null || break
    sleep 0.1
done
# A session's end: the tray tool ends on SIGTERM.
kill -TERM "$tray_pid" 2>/dev/null || true
wait "$tray_pid" 2>/dev/null || true
tray_pid=
if [ -z "$drained" ]; then
    echo "== the tray tool did not drain the queue; what it wrote to stderr:" >&2
    cat "$tray/stderr.txt" >&2
    exit 1
fi

packets="$(tail -n +"$((requests_before + 1))" "$service/requests.jsonl" | grep -c '"/v2/jwd-api/packet"' || true)"
echo "== the service received $packets packets in this run"
echo "== rows of VTPrintQueue.DB marked uploaded, with the packet id the service gave each"
"$claimdb" dump "$database/VTPrintQueue.DB" | python3 -c '
import json, sys
lines = sys.stdin.read().splitlines()[1:]
rows = [json.loads(line) for line in lines]
for row in rows:
    if row.get("Uploaded"):
        print("%-48s packet %s  uploaded %s" % (row["AttachmentName"], row["VTPacketUID"], row["UploadedDate"]))
print("%d of %d rows uploaded" % (sum(1 for row in rows if row.get("Uploaded")), len(rows)))
'
echo "== milestones the uploads wrote into ClaimMilestones.DB (\"Document Uploaded\"), and how many went to the service:"
"$claimdb" dump "$database/ClaimMilestones.DB" | python3 -c '
import json, sys
rows = [json.loads(line) for line in sys.stdin.read().splitlines()[1:]]
print("%d of %d sent" % (sum(1 for row in rows if row.get("Uploaded")), len(rows)))
'
