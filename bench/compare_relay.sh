#!/bin/sh
# The room server (its own process, pinned to one core) under netload, against the bare ENet
# relay without batching and with batching every FLUSH_MS, same load, for both send-time
# shapes (and the room server once more with clients on its announced send points). Prints
# each JSON line and one summary line per run:
#   TAG: cpu_ms_per_1000_delivered=... (the CPU the server or relay thread spent per 1000 samples)
# With REPEATS=N the whole set runs N times in turn (so the machine's load falls on every
# configuration alike), then the medians per configuration and the room server's ratios to the
# batching relay.
#   bench/compare_relay.sh [BIN_DIR] [ROOMS] [PER_ROOM] [RATE_HZ] [SECONDS] [PAYLOAD] [FLUSH_MS]
# CPU: the core the server or relay thread is pinned to (SERVER_CPU, default 2).
set -eu
BIN=${1:-build/bin}
ROOMS=${2:-25} PER=${3:-8} RATE=${4:-20} SECS=${5:-10} PAYLOAD=${6:-10} FLUSH=${7:-5}
CPU=${SERVER_CPU:-2}
SERVER=${ROOMSERVER:-$BIN/roomserver}
REPEATS=${REPEATS:-1}

log=$(mktemp) summary=$(mktemp)
. "$(dirname "$0")/roomserver_run.sh"
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -f "$log" "$summary"; }
trap cleanup EXIT

relay_run() {  # $1: send-time shape, $2: batch ms
    out=$("$BIN/bench_bare_relay" --rooms "$ROOMS" --per-room "$PER" --rate "$RATE" --seconds "$SECS" \
        --payload "$PAYLOAD" --send-times "$1" --batch-ms "$2" --relay-cpu "$CPU")
    echo "$out"
    echo "bare relay $1 batch $2 ms: cpu_ms_per_1000_delivered=$(echo "$out" | json_field cpu_ms_per_1000_delivered)" \
        "p50_ms=$(echo "$out" | json_field p50_ms) p99_ms=$(echo "$out" | json_field p99_ms)" \
        "loss=$(echo "$out" | json_field loss)"
}

for _ in $(seq "$REPEATS"); do
    for shape in random spread; do
        roomserver_run "roomserver $shape" "$ROOMS" "$PER" "$RATE" "$SECS" "$PAYLOAD" --send-times "$shape" | tee -a "$summary"
        relay_run "$shape" 0 | tee -a "$summary"
        relay_run "$shape" "$FLUSH" | tee -a "$summary"
    done
    # Clients that follow the room's announced send point (the relays announce none).
    roomserver_run "roomserver aligned" "$ROOMS" "$PER" "$RATE" "$SECS" "$PAYLOAD" --send-times aligned | tee -a "$summary"
done >&2
[ "$REPEATS" -gt 1 ] || { grep ': ' "$summary" | grep -v '^{'; exit 0; }
summary_medians "$summary" | tee "$log"
# The room server's CPU per sample over the batching relay's, from the medians.
for shape in random spread aligned; do
    awk -v shape="$shape" -v relay="bare relay $([ "$shape" = aligned ] && echo random || echo "$shape") batch $FLUSH ms" '
        { split($0, parts, ": "); tag = substr(parts[1], 8)
          if (match($0, /cpu_ms_per_1000_delivered=[0-9.]+/)) c[tag] = substr($0, RSTART + 26, RLENGTH - 26) }
        END { r = "roomserver " shape
              if (c[relay] > 0) printf "ratio %s / %s: %.2f\n", r, relay, c[r] / c[relay] }' "$log"
done
