#!/usr/bin/env bash
# The test command as CI meets it: a fresh clone of the current commit, two cores, and (unless
# CI_TIME_WARM=1) no compiler cache. Prints the time of each stage and of the whole run.
#   scripts/ci-time.sh [LOG]       (the full output goes to LOG, default a file in the clone's folder)
set -euo pipefail
cd "$(dirname "$0")/.."

work="$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")"
commit="$(git rev-parse HEAD)"
git clone --quiet --no-hardlinks . "$work/clone"
git -C "$work/clone" checkout --quiet "$commit"
log="${1:-$work/test.log}"
# Two cores, as a small CI machine has; another pair where a second measurement runs beside this one.
cores="${CI_TIME_CORES:-0,1}"

if [ "${CI_TIME_WARM:-0}" = 1 ]; then
    ccache --zero-stats >/dev/null
else
    export CCACHE_DISABLE=1
fi

start=$SECONDS
status=0
(cd "$work/clone" && taskset -c "$cores" ./scripts/test.sh) >"$log" 2>&1 || status=$?
total=$((SECONDS - start))

echo "commit ${commit:0:7}, $(taskset -c "$cores" nproc) cores, cache $([ "${CI_TIME_WARM:-0}" = 1 ] && echo warm || echo disabled)"
grep '^== stage' "$log" || true
echo "== total: $total s (status $status); log in $log"
[ "${CI_TIME_WARM:-0}" = 1 ] && ccache --show-stats | grep -Ei 'hits|misses' || true
rm -rf "$work/clone/build"
exit "$status"
