#!/usr/bin/env bash
# The data layer at the size of years of records (100,000 documents), each figure beside its
# reference in the same run: lists, search, edit load and group data against raw SQL and against
# the same tables without indexes; registrations against a copy flushed with its folder plus raw inserts; start-up and
# memory against a minimal Qt program; the change history's first entries and its share of a
# registration and a correction; the CSV of every record against sqlite3 -csv; the duplicate check
# before a registration against its budget.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
work=$(mktemp -d /var/tmp/hozonix-store.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bin/hozonix_bench_store" generate "$work/large" 100000 >&2
sync
"$bin/hozonix_bench_store" history "$work/large"
"$bin/hozonix_bench_store" queries "$work/large"
"$bin/hozonix_bench_store" export "$work/large"
"$bin/hozonix_bench_store" duplicates "$work/large"
"$bin/hozonix_bench_store" contents "$work/large"
"$bin/hozonix_bench_store" startup "$bin/fumidex" "$bin/hozonix_minimal_window" "$work/large"
# Before the registrations, whose reference leaves rows without files that every later check would
# try to read.
"$bin/hozonix_bench_store" pending "$work/large" 100
"$bin/hozonix_bench_store" register "$work/large" 200
"$bin/hozonix_bench_pending_list" "$work/large" 500
