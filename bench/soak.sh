#!/bin/sh
# A short soak: one room server process (pinned to one core), honest netload clients
# streaming, and netattack's hostile clients at the same time. Prints the honest clients'
# loss and p99, the server's resident memory idle, at its peak and after the attack and all
# clients are gone, and what the attackers were answered. 127.0.0.1 only.
#   bench/soak.sh [BIN_DIR] [SECONDS]
set -eu
BIN=${1:-build/bin}
SECS=${2:-30}
CPU=${SERVER_CPU:-2}

log=$(mktemp) honest=$(mktemp) attack=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -f "$log" "$honest" "$attack"; }
trap cleanup EXIT

taskset -c "$CPU" "$BIN/roomserver" --port 0 --stats-every 1 >"$log" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q "^stats" "$log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$log" | head -1)
[ -n "$port" ] || { echo "roomserver did not start:" >&2; cat "$log" >&2; exit 1; }
idle=$(grep '^stats' "$log" | tail -1 | sed -n 's/.* rss_kb=\([0-9]*\).*/\1/p')

"$BIN/netload" --server "127.0.0.1:$port" --rooms 10 --per-room 8 --rate 20 --seconds "$SECS" >"$honest" &
load=$!
sleep 2
"$BIN/netattack" --server "127.0.0.1:$port" --seconds "$((SECS - 4))" --lobby-rooms 300 >"$attack" || true
wait "$load" || true
sleep 8  # every client gone; the server gives freed memory back within a few seconds
after=$(grep '^stats' "$log" | tail -1 | sed -n 's/.* rss_kb=\([0-9]*\).*/\1/p')
peak=$(grep '^stats' "$log" | tail -1 | sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p')
kill -INT "$pid"; wait "$pid" || true
pid=

echo "honest: $(cat "$honest")"
echo "attack: $(cat "$attack")"
echo "server lines on refusals (rate-limited): $(grep -c 'refused\|dropped' "$log" || true)"
echo "server disconnects by reason:"
sed -n 's/^client [0-9]* disconnected: \(.*\)/\1/p' "$log" | sort | uniq -c
sed -n 's/.*queued_bytes=\([0-9]*\).*/\1/p' "$log" |
    awk '{ if ($1 > q) q = $1 } END { printf "most bytes queued for clients at a stats line: %d\n", q }'
grep 'memory returned' "$log" || true
loss=$(sed -n 's/.*"loss": \([0-9.]*\).*/\1/p' "$honest")
p99=$(sed -n 's/.*"p99_ms": \([0-9.]*\).*/\1/p' "$honest")
echo "soak: honest_loss=$loss honest_p99_ms=$p99 idle_rss_kb=$idle peak_rss_kb=$peak after_rss_kb=$after"
