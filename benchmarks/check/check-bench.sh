#!/usr/bin/env bash
# Simulated receivers at 10 Hz through gpstest-check (64 unless RECEIVERS is given): its CPU time and peak memory,
# and whether it accepted every sentence the receivers sent.
# Usage: check-bench.sh BUILD_DIR SECONDS OUT_FILE [RECEIVERS]. Writes one line of figures to OUT_FILE:
#   receivers R seconds S sent N accepted A rejected J cpu_s C cpu_percent P maxrss_kb M wall_s W
set -euo pipefail
build=$1 seconds=$2 out=$3
receivers=${4:-64} rate=10
replay=$build/tools/nmea-replay/nmea-replay
check=$build/src/gpstest-check
tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

# Each receiver waits 3 s before its first burst, so the checker has every port open before a byte is sent.
ports=()
for ((i = 1; i <= receivers; ++i)); do
    "$replay" --delay 3 --speed $rate --baud 0 --bursts $((seconds * rate)) --seed $i >"$tmp/replay$i.out" &
    pids+=($!)
done
for ((i = 1; i <= receivers; ++i)); do
    until [[ -s $tmp/replay$i.out ]]; do sleep 0.05; done
    ports+=("$(head -1 "$tmp/replay$i.out")")
done

/usr/bin/time -f "%e %U %S %M" -o "$tmp/time" \
    "$check" --duration $((seconds + 5)) --json "$tmp/check.json" "${ports[@]}" >"$tmp/check.out" || true

for pid in "${pids[@]}"; do kill -TERM "$pid"; done
wait "${pids[@]}" || true
pids=()
sent=$(awk '/^sent / { total += $4 } END { print total }' "$tmp"/replay*.out)
accepted=$(jq '[.receivers[].figures.sentences_accepted] | add' "$tmp/check.json")
rejected=$(jq '[.receivers[].figures.sentences_rejected[]] | add' "$tmp/check.json")
read -r wall user system maxrss <"$tmp/time"
awk -v r=$receivers -v s="$seconds" -v sent="$sent" -v a="$accepted" -v j="$rejected" -v w="$wall" -v u="$user" \
    -v y="$system" -v m="$maxrss" 'BEGIN {
        printf "receivers %d seconds %d sent %d accepted %d rejected %d cpu_s %.2f cpu_percent %.2f maxrss_kb %d wall_s %.1f\n",
            r, s, sent, a, j, u + y, 100 * (u + y) / w, m, w }' | tee "$out"
