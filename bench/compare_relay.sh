#!/bin/sh
# The room server (its own process, pinned to one core) under netload, against the bare ENet
# relay without batching and with batching every FLUSH_MS, same load, for both send-time
# shapes (and the room server once more with clients on its announced send points). Prints
# each JSON line and one summary line per run:
#   cpu_ms_per_1000_delivered=... (the CPU the server or relay thread spent per 1000 samples)
#   bench/compare_relay.sh [BIN_DIR] [ROOMS] [PER_ROOM] [RATE_HZ] [SECONDS] [PAYLOAD] [FLUSH_MS]
# CPU: the core the server or relay thread is pinned to (SERVER_CPU, default 2).
set -eu
BIN=${1:-build/bin}
ROOMS=${2:-25} PER=${3:-8} RATE=${4:-20} SECS=${5:-10} PAYLOAD=${6:-10} FLUSH=${7:-5}
CPU=${SERVER_CPU:-2}
SERVER=${ROOMSERVER:-$BIN/roomserver}

log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -f "$log"; }
trap cleanup EXIT

# Delivered samples from a netload or relay JSON line.
delivered() { sed -n 's/.*"delivered": \([0-9]*\).*/\1/p'; }

roomserver_run() {  # $1: send-time shape
    : >"$log"
    taskset -c "$CPU" "$SERVER" --port 0 --stats-every 1 --flush-ms "$FLUSH" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do grep -q "listening on" "$log" && break; sleep 0.1; done
    port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$log" | head -1)
    [ -n "$port" ] || { echo "roomserver did not start:" >&2; cat "$log" >&2; exit 1; }
    out=$("$BIN/netload" --server "127.0.0.1:$port" --rooms "$ROOMS" --per-room "$PER" --rate "$RATE" \
        --seconds "$SECS" --payload "$PAYLOAD" --send-times "$1")
    sleep 1.2
    kill -INT "$pid"; wait "$pid" || true
    pid=
    echo "$out"
    # Seconds in which every client streamed: messages in at least 95% of clients x rate.
    awk -v want="$((ROOMS * PER * RATE * 95 / 100))" -v per="$PER" -v tag="roomserver $1" '
        /^stats/ {
            for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
            if (v["msg_in/s"] >= want) {
                if (n == 0) first = prev
                last = v["cpu_s"]; n++; samples += v["msg_in/s"] * (per - 1)
            }
            prev = v["cpu_s"]; peak = v["peak_rss_kb"]
        }
        END {
            if (n == 0) { print tag ": no full streaming second in the stats"; exit }
            printf "%s: cpu %.4f s/s over %d streaming seconds, cpu_ms_per_1000_delivered=%.3f peak_rss_kb=%s\n",
                tag, (last - first) / n, n, (last - first) * 1e6 / samples, peak
        }' "$log"
}

relay_run() {  # $1: send-time shape, $2: batch ms
    out=$("$BIN/bench_bare_relay" --rooms "$ROOMS" --per-room "$PER" --rate "$RATE" --seconds "$SECS" \
        --payload "$PAYLOAD" --send-times "$1" --batch-ms "$2" --relay-cpu "$CPU")
    echo "$out"
    echo "$out" | sed -n "s/.*\"cpu_ms_per_1000_delivered\": \([0-9.]*\).*/bare relay $1 batch $2 ms: cpu_ms_per_1000_delivered=\1/p"
}

for shape in random spread; do
    roomserver_run "$shape"
    relay_run "$shape" 0
    relay_run "$shape" "$FLUSH"
done
# Clients that follow the room's announced send point (the relays announce none).
roomserver_run aligned
