#!/usr/bin/env bash
# The held copy of the tax agency's register at its real size (4.5 million registrations), against
# the goals: the full data imported as downloaded (ZIP) in under 3 minutes, with the time to only
# unpack and read the same CSV beside it; a daily difference on top of it; a look-up under 1 ms;
# the database under 1 GB.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
rows=${REGISTER_ROWS:-4500000}
work=$(mktemp -d /var/tmp/hozonix-register.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bin/hozonix_bench_register" generate "$work/zenken.csv" "$rows"
"$bin/hozonix_bench_register" generate "$work/sabun.csv" 10000 $((rows / 2))
(cd "$work" && zip -q -1 zenken.zip zenken.csv && rm zenken.csv)
sync

start=$(date +%s.%N)
unzip -p "$work/zenken.zip" | wc -l > /dev/null
read_only=$(echo "$(date +%s.%N) - $start" | bc)
read -r seconds imported size < <("$bin/hozonix_bench_register" import "$work/root" "$work/zenken.zip")
read -r difference _ _ < <("$bin/hozonix_bench_register" import "$work/root" "$work/sabun.csv")
read -r find check _ < <("$bin/hozonix_bench_register" lookup "$work/root" "$rows" 100000)

printf '| register: full data (%s rows, ZIP) imported | %.1f s | unpacked and read %.1f s; goal 180 s | %.2fx the goal |\n' \
    "$imported" "$seconds" "$read_only" "$(echo "$seconds / 180" | bc -l)"
printf '| register: a daily difference of 10,000 rows on the full copy | %.1f s | — | — |\n' "$difference"
printf '| register: look-up of a held number / the screens'"'"' check | %.1f µs / %.1f µs | goal 1,000 µs | %.3fx the goal |\n' \
    "$find" "$check" "$(echo "$check / 1000" | bc -l)"
printf '| register: database size | %s MB | goal 1,024 MB | %.2fx the goal |\n' \
    "$((size / 1048576))" "$(echo "$size / 1073741824" | bc -l)"
