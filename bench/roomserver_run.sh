# Sourced by the relay and scale benches: one room server process pinned to core $CPU under
# netload, and its figures from the stats lines of the seconds in which every client streamed.
# Needs BIN, CPU, SERVER, FLUSH and a temp file in $log; sets $out to netload's JSON line and
# prints it, then one summary line:
#   TAG: cpu_s_per_s=... cpu_ms_per_1000_delivered=... p50_ms=... p99_ms=... loss=... clients_held=...
#   roomserver_run TAG ROOMS PER_ROOM RATE SECONDS PAYLOAD [netload options...]
pid=

# A field of a netload or relay JSON line.
json_field() { sed -n "s/.*\"$1\": \"*\([0-9.a-z]*\).*/\1/p"; }

roomserver_run() {
    tag=$1 rooms=$2 per=$3 rate=$4 secs=$5 payload=$6
    shift 6
    : >"$log"
    taskset -c "$CPU" "$SERVER" --port 0 --stats-every 1 --flush-ms "$FLUSH" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do grep -q "listening on" "$log" && break; sleep 0.1; done
    port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$log" | head -1)
    [ -n "$port" ] || { echo "roomserver did not start:" >&2; cat "$log" >&2; exit 1; }
    out=$(${NETLOAD_PREFIX:-} "$BIN/netload" --server "127.0.0.1:$port" --rooms "$rooms" --per-room "$per" \
        --rate "$rate" --seconds "$secs" --payload "$payload" "$@") || out="{\"failed\": 1}"
    sleep 1.2
    kill -INT "$pid"; wait "$pid" || true
    pid=
    echo "$out"
    # Seconds in which every client streamed: messages in at least 95% of clients x rate.
    awk -v want="$((rooms * per * rate * 95 / 100))" -v per="$per" -v tag="$tag" \
        -v p50="$(echo "$out" | json_field p50_ms)" -v p99="$(echo "$out" | json_field p99_ms)" \
        -v loss="$(echo "$out" | json_field loss)" '
        /^stats/ {
            for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
            if (v["clients"] > held) held = v["clients"]
            if (v["msg_in/s"] >= want) {
                if (n == 0) first = prev
                last = v["cpu_s"]; n++; samples += v["msg_in/s"] * (per - 1)
            }
            prev = v["cpu_s"]
        }
        END {
            if (n == 0) { printf "%s: no full streaming second in the stats clients_held=%d\n", tag, held; exit }
            printf "%s: cpu_s_per_s=%.4f cpu_ms_per_1000_delivered=%.3f p50_ms=%s p99_ms=%s loss=%s clients_held=%d\n",
                tag, (last - first) / n, (last - first) * 1e6 / samples, p50, p99, loss, held
        }' "$log"
}

# Medians, per tag, of the summary lines in file $1 (several rounds of the same runs).
summary_medians() {
    awk -F': ' '
        /: cpu_ms_per_1000_delivered=|: cpu_s_per_s=/ {
            tag = $1; if (!(tag in seen)) { seen[tag] = 1; order[++tags] = tag }
            m = split($2, kvs, " ")
            for (i = 1; i <= m; i++) {
                split(kvs[i], kv, "="); key = kv[1]
                if (!((tag, key) in count)) { keys[tag] = keys[tag] " " key }
                vals[tag, key, ++count[tag, key]] = kv[2]
            }
        }
        function median(tag, key,   n, i, j, t, a) {
            n = count[tag, key]
            for (i = 1; i <= n; i++) a[i] = vals[tag, key, i] + 0
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END {
            for (t = 1; t <= tags; t++) {
                tag = order[t]; line = "median " tag ":"
                k = split(keys[tag], ks, " ")
                for (i = 1; i <= k; i++) line = line " " ks[i] "=" median(tag, ks[i])
                print line " (" count[tag, ks[1]] " runs)"
            }
        }' "$1"
}
