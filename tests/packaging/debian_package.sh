#!/usr/bin/env bash
# Makes the Debian package from the build tree, as the README says, and checks it as Debian's
# tools would: the file name, every file a user needs, the control fields, lintian without errors,
# valid AppStream metainfo, and a command-line program that runs from the unpacked tree.
set -euo pipefail
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "debian_package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
deb="$out/hozonix_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no $deb: $(ls "$out")"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for expected in \
    ./usr/bin/hozonix ./usr/bin/hozonix-cli ./usr/lib/hozonix/fumidex ./usr/lib/hozonix/hozonix-reader ./usr/lib/hozonix/data/app.so ./usr/lib/hozonix/data/pdf.so \
    ./usr/share/applications/hozonix.desktop ./usr/share/icons/hicolor/256x256/apps/hozonix.png \
    ./usr/share/metainfo/io.github.hozonix.Hozonix.metainfo.xml \
    ./usr/share/man/man1/hozonix-cli.1.gz ./usr/share/man/man1/hozonix.1.gz \
    ./usr/lib/systemd/user/hozonix-backup.service ./usr/lib/systemd/user/hozonix-backup.timer \
    ./usr/lib/systemd/user/hozonix-mail.service ./usr/lib/systemd/user/hozonix-mail.timer ./usr/lib/hozonix/data/mail.so \
    ./usr/share/doc/hozonix/copyright ./usr/share/doc/hozonix/changelog.gz; do
    grep -qxF "$expected" <<<"$files" || fail "the package lacks $expected"
done
if grep -q '^\./usr/local' <<<"$files" || grep -qi 'tst_\|bench' <<<"$files"; then
    fail "the package holds files it should not: $(grep '^\./usr/local\|tst_\|bench' <<<"$files")"
fi

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == hozonix ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version)"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is $(field Architecture)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "Maintainer or Description missing"
for library in libqt6core6 libqt6widgets6 libqt6pdf6 libsqlite3-0 libzip4 libc6; do
    grep -q "$library" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done

lintian_status=0
lintian --fail-on error --no-tag-display-limit "$deb" >"$out/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$out/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors"

dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net "$out/root/usr/share/metainfo/io.github.hozonix.Hozonix.metainfo.xml" >"$out/appstream.log" 2>&1 \
    || { cat "$out/appstream.log"; fail "the metainfo is not valid"; }
[[ $("$out/root/usr/bin/hozonix-cli" --version) == "hozonix-cli $version" ]] || fail "the packaged hozonix-cli does not run"
[[ $(readlink "$out/root/usr/bin/hozonix") == ../lib/hozonix/fumidex ]] || fail "the launcher link is wrong"
echo "debian_package: $(basename "$deb") is complete and lintian-clean"
