#!/usr/bin/env bash
# How well documents are read: the reading test set (invoices and receipts as text PDFs and as
# 200 dpi scans) written anew, each file read and its suggestions compared with what it says.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
work=$(mktemp -d /var/tmp/hozonix-reading.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$bin/make_invoice_set" "$work/set" 32 >&2
"$bin/hozonix_bench_reading" "$work/set"
