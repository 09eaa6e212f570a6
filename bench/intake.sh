#!/usr/bin/env bash
# Bulk intake against the reader alone: `hozonix-cli import --suggested` of one-page text PDFs and
# of 200 dpi scans into a store of its own, beside the reader reading the same files one after
# another (`hozonix_bench_reading --one-after-another`). Medians of three.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/bin"
work=$(mktemp -d /var/tmp/hozonix-intake.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
pdfs=${INTAKE_PDFS:-1000}
scans=${INTAKE_SCANS:-200}
"$bin/make_invoice_set" "$work/set" "$pdfs" >/dev/null 2>&1

median3() { local a b c; a=$("$@"); b=$("$@"); c=$("$@"); printf '%s\n%s\n%s\n' "$a" "$b" "$c" | sort -n | sed -n 2p; }
ratio() { echo "scale=2; $1 / $2" | bc; }

# Each run into a new store, made by one import before the timed one, as a store in use is.
import_seconds() {
    local home="$work/home-$RANDOM$RANDOM"
    mkdir -p "$home"
    XDG_DATA_HOME="$home" "$bin/hozonix-cli" import --suggested --allow-duplicate "$first" >/dev/null 2>&1 || true
    sync
    local start end
    start=$(date +%s.%N)
    XDG_DATA_HOME="$home" "$bin/hozonix-cli" import --suggested --allow-duplicate "${files[@]}" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    rm -rf "$home"
    echo "$end - $start" | bc
}
reader_seconds() { "$bin/hozonix_bench_reading" --one-after-another "${files[@]}" 2>/dev/null; }

row() {
    local label=$1
    local ours reference
    ours=$(median3 import_seconds)
    reference=$(median3 reader_seconds)
    printf '| import --suggested of %s | %.2f s | the reader alone %.2f s | %sx |\n' \
        "$label" "$ours" "$reference" "$(ratio "$ours" "$reference")"
}

mapfile -t files < <(ls "$work/set"/*.pdf | head -n "$pdfs")
first=$(ls "$work/set"/*.jpg | tail -n 1)
row "$pdfs one-page text PDFs"
mapfile -t files < <(ls "$work/set"/*.jpg | head -n "$scans")
first=$(ls "$work/set"/*.pdf | tail -n 1)
row "$scans scans (200 dpi JPEG)"
