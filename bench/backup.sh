#!/usr/bin/env bash
# Backup and restore against the everyday tools, side by side in one run, on two generated
# stores: (a) incompressible documents, (b) compressible text-heavy PDFs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ours="$top/build/bin/hozonix_bench_backup"
work=$(mktemp -d /var/tmp/hozonix-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Every timed step starts with nothing left to write out from the one before.
seconds() { sync; local start=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $start" | bc; }
ours() { sync; "$ours" "$@"; }
# A backup into a new file, as the copy below goes into a new folder: replacing an archive of the
# last run would time the freeing of its 1.4 GB as well.
fresh_backup() { rm -f "$3"; ours "$@"; }
warm() { find "$1" -type f -exec cat {} + >/dev/null; }
size() { stat -c %s "$1"; }
ratio() { echo "scale=2; $1 / $2" | bc; }
# The median of three runs of a command that prints its seconds.
median3() { { "$@"; echo; "$@"; echo; "$@"; echo; } | grep -v '^$' | sort -n | sed -n 2p; }
# A restore's own seconds (the first figure the bench prints).
restore_seconds() { ours "$1" "$home" "$2" | cut -d' ' -f1; }
warm_restore_seconds() { warm "$1"; restore_seconds restore "$1"; }
# bsdtar into an empty folder from a warm archive, and everything it wrote flushed.
extract_and_sync() {
    rm -rf "$2" && mkdir -p "$2"
    warm "$1"
    (cd "$2" && seconds sh -c 'bsdtar -xf "$1" && sync' sh "$1")
}
# Drops the page cache when this machine lets it be dropped.
drop_cache() { sync; { echo 3 > /proc/sys/vm/drop_caches; } 2>/dev/null; }
copy_and_sync() { rm -rf "$2"; seconds sh -c 'cp -r "$1" "$2" && sync' sh "$1" "$2"; }

run_store() {
    local label=$1 kind=$2 count=$3
    local home="$work/$kind" current="$work/$kind/hozonix/fumidex/current"
    python3 "$top/bench/make_store.py" "$home" "$kind" "$count"
    warm "$current"

    local t_ours t_zip t_cp t_restore t_discard t_unzip t_bsdtar t_bsdtar_sync t_restore_median
    # The backup and the plain copy change places in the disk's queue from run to run: medians.
    t_ours=$(median3 fresh_backup backup "$home" "$work/ours.bak")
    t_cp=$(median3 copy_and_sync "$current" "$work/copy")
    rm -rf "$work/copy"
    t_zip=$(cd "$current" && seconds zip -r -q "$work/zip.zip" data db)

    mkdir -p "$work/unzip" "$work/bsdtar"
    warm "$work/ours.bak"
    t_unzip=$(cd "$work/unzip" && seconds unzip -q "$work/ours.bak")
    t_bsdtar=$(cd "$work/bsdtar" && seconds bsdtar -xf "$work/ours.bak")
    rm -rf "$work/bsdtar" && mkdir -p "$work/bsdtar"
    warm "$work/ours.bak"
    t_bsdtar_sync=$(median3 extract_and_sync "$work/ours.bak" "$work/bsdtar")
    read -r t_restore t_discard < <(ours restore "$home" "$work/ours.bak")
    # The restore and the extraction both write 1.4 GB: medians of three, each from a warm archive.
    t_restore_median=$(median3 warm_restore_seconds "$work/ours.bak")
    rm -rf "$work/unzip" "$work/bsdtar"

    local s_ours s_zip
    s_ours=$(size "$work/ours.bak")
    s_zip=$(size "$work/zip.zip")
    printf '| %s backup | %.2f s | zip -r -q %.2f s | %sx faster |\n' "$label" "$t_ours" "$t_zip" "$(ratio "$t_zip" "$t_ours")"
    printf '| %s backup, read-back check and flush included | %.2f s | cp -r + sync %.2f s | %sx |\n' "$label" "$t_ours" "$t_cp" "$(ratio "$t_ours" "$t_cp")"
    if [[ "$kind" == documents ]]; then
        local t_protected t_protected_restore t_plain_restore
        t_protected=$(median3 fresh_backup backup-protected "$home" "$work/protected.bak")
        printf '| %s backup protected by a password (AES-256) | %.2f s | the same unprotected %.2f s | %sx |\n' \
            "$label" "$t_protected" "$t_ours" "$(ratio "$t_protected" "$t_ours")"
        # A protected restore against an unprotected one, each from a warm archive, medians of three.
        warm "$work/protected.bak"
        t_protected_restore=$(median3 restore_seconds restore-protected "$work/protected.bak")
        warm "$work/ours.bak"
        t_plain_restore=$(median3 restore_seconds restore "$work/ours.bak")
        printf '| %s restore of the protected backup | %.2f s | the same unprotected %.2f s | %sx |\n' \
            "$label" "$t_protected_restore" "$t_plain_restore" "$(ratio "$t_protected_restore" "$t_plain_restore")"
        rm -f "$work/protected.bak"
    fi
    # The full check of a backup against reading the archive once, warm and after dropping the cache.
    local t_verify_warm t_cat_warm t_verify_cold t_cat_cold
    warm "$work/ours.bak"
    t_verify_warm=$(median3 ours verify "$home" "$work/ours.bak")
    t_cat_warm=$(median3 seconds cat "$work/ours.bak")
    if drop_cache; then
        t_cat_cold=$(seconds cat "$work/ours.bak")
        drop_cache
        t_verify_cold=$(ours verify "$home" "$work/ours.bak")
        printf '| %s verify --backup, cache dropped | %.2f s | cat %.2f s | %sx |\n' \
            "$label" "$t_verify_cold" "$t_cat_cold" "$(ratio "$t_verify_cold" "$t_cat_cold")"
    fi
    printf '| %s verify --backup, warm | %.2f s | cat %.2f s | %sx |\n' \
        "$label" "$t_verify_warm" "$t_cat_warm" "$(ratio "$t_verify_warm" "$t_cat_warm")"
    printf '| %s archive size | %s B | zip %s B | %s of zip |\n' "$label" "$s_ours" "$s_zip" "$(ratio "$s_ours" "$s_zip")"
    printf '| %s restore | %.2f s | bsdtar -xf %.2f s | %sx bsdtar |\n' "$label" "$t_restore" "$t_bsdtar" "$(ratio "$t_restore" "$t_bsdtar")"
    printf '| %s restore | %.2f s | unzip -q %.2f s | %sx faster |\n' "$label" "$t_restore" "$t_unzip" "$(ratio "$t_unzip" "$t_restore")"
    printf '| %s restore, its full check included (medians of three) | %.2f s | bsdtar -xf + sync %.2f s | %sx |\n' \
        "$label" "$t_restore_median" "$t_bsdtar_sync" "$(ratio "$t_restore_median" "$t_bsdtar_sync")"
    printf '| %s removing the set kept by an earlier restore, after the restore | %.2f s | | |\n' "$label" "$t_discard"
    rm -rf "$home" "$work/ours.bak" "$work/zip.zip"
}

run_store "(a) 1,500 documents" documents 1500
run_store "(b) 300 text PDFs" text 300
