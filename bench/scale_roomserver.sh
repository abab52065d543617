#!/bin/sh
# How many clients one room server process holds on one core: netload connects every client
# within CONNECT_S (default 10 s), fills rooms and streams; the server is pinned to one core
# (SERVER_CPU, default 2) and netload runs on the others. For random send times and for
# clients on the room's announced send points, prints netload's JSON line and a summary line
# with the server's CPU (seconds per second while every client streamed), p50 / p99 one-way
# latency, loss and the most clients the server held. REPEATS=N: N rounds, then medians.
#   bench/scale_roomserver.sh [BIN_DIR] [ROOMS] [PER_ROOM] [RATE_HZ] [SECONDS] [FLUSH_MS] [THREADS]
set -eu
BIN=${1:-build/bin}
ROOMS=${2:-200} PER=${3:-20} RATE=${4:-10} SECS=${5:-10} FLUSH=${6:-5} THREADS=${7:-8}
CPU=${SERVER_CPU:-2}
SERVER=${ROOMSERVER:-$BIN/roomserver}
REPEATS=${REPEATS:-1}
CONNECT_S=${CONNECT_S:-10}
# netload on every core but the server's.
others=$(awk -v c="$CPU" -v n="$(nproc)" 'BEGIN { s = ""; for (i = 0; i < n; i++) if (i != c) s = s (s ? "," : "") i; print s }')
NETLOAD_PREFIX="taskset -c $others"

log=$(mktemp) summary=$(mktemp)
. "$(dirname "$0")/roomserver_run.sh"
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -f "$log" "$summary"; }
trap cleanup EXIT

for _ in $(seq "$REPEATS"); do
    for shape in random aligned; do
        roomserver_run "roomserver $((ROOMS * PER)) clients $shape" "$ROOMS" "$PER" "$RATE" "$SECS" 10 \
            --send-times "$shape" --threads "$THREADS" --connect-seconds "$CONNECT_S" | tee -a "$summary"
    done
done >&2
if [ "$REPEATS" -gt 1 ]; then summary_medians "$summary"; else grep ': ' "$summary" | grep -v '^{'; fi
