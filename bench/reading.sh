#!/usr/bin/env bash
# How well documents are read: two reading sets written anew (invoices and receipts of the first
# set as text PDFs and 200 dpi scans; shop receipts, invoices with several dates, landscape pages
# and sole traders' invoices of the second set as text PDFs and photos), each file read and its
# suggestions compared with what it says, each set apart and both together, with the learning rows.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
work=$(mktemp -d /var/tmp/hozonix-reading.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$bin/make_invoice_set" "$work/invoices" 32 >&2
"$bin/make_shop_set" "$work/shops" 60 >&2
"$bin/hozonix_bench_reading" "$work/invoices" "$work/shops" "$@"
