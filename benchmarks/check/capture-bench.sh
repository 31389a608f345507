#!/usr/bin/env bash
# gpstest-check judging a capture file (file:) end to end: every shared capture one after the other, the whole
# repeated to some 100 MB, read once by the process from its start to its exit. The best of three runs on a
# shared machine. Usage: capture-bench.sh BUILD_DIR CAPTURES_DIR OUT_FILE. Writes one line of figures to OUT_FILE:
#   bytes N best_wall_s W mb_per_s T maxrss_kb M listened_s L
set -euo pipefail
build=$1 captures=$2 out=$3
check=$build/src/gpstest-check
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A capture may end without its line end: each is followed by one.
for file in "$captures"/*.nmea; do cat "$file"; echo; done >"$tmp/corpus.nmea"
for _ in $(seq 50); do cat "$tmp/corpus.nmea"; done >"$tmp/day.nmea"
bytes=$(stat -c %s "$tmp/day.nmea")

best=
for run in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$tmp/time" "$check" --json "$tmp/check.json" "file:$tmp/day.nmea" >/dev/null || true
    read -r wall maxrss < <(tail -n 1 "$tmp/time")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall bestRss=$maxrss; fi
done
listened=$(jq '.receivers[0].figures.listened_s' "$tmp/check.json")
awk -v n="$bytes" -v w="$best" -v m="$bestRss" -v l="$listened" 'BEGIN {
        printf "bytes %d best_wall_s %.2f mb_per_s %.1f maxrss_kb %d listened_s %d\n", n, w, n / w / 1e6, m, l }' |
    tee "$out"
