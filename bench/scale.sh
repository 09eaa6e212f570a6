#!/usr/bin/env bash
# The scaling tables: generated stores of 10,000, 100,000 and 1,000,000 documents (2.5 records each
# on average), each measured the same way, so that they show how every cost grows with the store.
# The second table has every search of the bench at each size.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
work=$(mktemp -d /var/tmp/hozonix-scale.XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "| documents | records | newest list | search: supplier and a year | search: item text | edit load | group page | start | database |"
echo "|---|---|---|---|---|---|---|---|---|"
for documents in 10000 100000 1000000; do
    "$bin/hozonix_bench_store" generate "$work/$documents" "$documents" >/dev/null
    sync
    "$bin/hozonix_bench_store" scale "$work/$documents" "$bin/fumidex" "$work/searches.md" 2>/dev/null
    rm -rf "${work:?}/$documents"
done
echo
"$bin/hozonix_bench_store" scale-search-head -
cat "$work/searches.md"
