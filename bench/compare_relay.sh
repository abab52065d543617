#!/bin/sh
# The room server (its own process) under netload, against the bare ENet relay, same load.
# Prints both JSON lines and the room server's CPU while every client streamed.
#   bench/compare_relay.sh [BIN_DIR] [ROOMS] [PER_ROOM] [RATE_HZ] [SECONDS] [PAYLOAD]
set -eu
BIN=${1:-build/bin}
ROOMS=${2:-25} PER=${3:-8} RATE=${4:-20} SECS=${5:-10} PAYLOAD=${6:-10}

log=$(mktemp)
"$BIN/roomserver" --port 0 --stats-every 1 >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q "listening on" "$log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$log" | head -1)
[ -n "$port" ] || { echo "roomserver did not start:" >&2; cat "$log" >&2; exit 1; }

echo "roomserver+netload:"
"$BIN/netload" --server "127.0.0.1:$port" --rooms "$ROOMS" --per-room "$PER" --rate "$RATE" \
    --seconds "$SECS" --payload "$PAYLOAD"
sleep 1.2
kill -INT "$pid"; wait "$pid" || true

# Seconds in which every client streamed: messages in at least 95% of clients × rate.
awk -v want="$((ROOMS * PER * RATE * 95 / 100))" -v secs="$SECS" '
    /^stats/ {
        for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
        if (v["msg_in/s"] >= want) { if (n == 0) first = prev; last = v["cpu_s"]; n++ }
        prev = v["cpu_s"]
    }
    END {
        if (n == 0) { print "no full streaming second in the stats"; exit }
        rate = (last - first) / n
        printf "roomserver cpu: %.4f s per second over %d streaming seconds = %.3f s for %s s\n", rate, n, rate * secs, secs
    }' "$log"

echo "bare relay:"
"$BIN/bench_bare_relay" --rooms "$ROOMS" --per-room "$PER" --rate "$RATE" --seconds "$SECS" --payload "$PAYLOAD"
