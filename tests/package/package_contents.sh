#!/usr/bin/env bash
# The Debian package made from this build holds both programs (the reader without its test
# hooks), stripped, the publications' front program, packed reader, Flash player and portable
# runtime, their manual pages and the bash completion, and declares the packages the reader
# needs without linking them.
# Usage: package_contents.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || fail "cpack: $(cat "$scratch/cpack.log")"
deb=$(ls "$scratch"/folivra_*.deb)
dpkg-deb --contents "$deb" | awk '{print $6}' >"$scratch/contents"
for file in ./usr/bin/folivra-pack ./usr/bin/folivra-reader ./usr/libexec/folivra/folivra-front \
    ./usr/libexec/folivra/folivra-reader.zst ./usr/libexec/folivra/flash-player/manifest \
    ./usr/libexec/folivra/flash-player/ruffle.js.zst ./usr/libexec/folivra/flash-player/LICENSE_MIT.zst \
    ./usr/libexec/folivra/portable-runtime/manifest ./usr/libexec/folivra/portable-runtime/files.zst \
    ./usr/share/man/man1/folivra-pack.1.gz ./usr/share/man/man1/folivra-reader.1.gz \
    ./usr/share/bash-completion/completions/folivra-pack \
    ./usr/share/doc/folivra/json.md ./usr/share/doc/folivra/examples/guide/folivra.settings; do
    grep -qxF "$file" "$scratch/contents" || fail "the package lacks $file"
done
! grep -q 'folivra\.id$' "$scratch/contents" || fail "the package holds an id file"
# The shipped reader carries no test hooks: the test build stays out, and no variable that only
# tests use is read (FOLIVRA_REGISTRY is the reader's own, documented).
! grep -q 'test' <(grep '/bin/' "$scratch/contents") || fail "the package holds a test program"
dpkg-deb --extract "$deb" "$scratch/root"
reader=$scratch/root/usr/bin/folivra-reader
! grep -qa 'FOLIVRA_TEST' "$reader" || fail "the shipped reader reads a test hook's variable"
grep -qa 'FOLIVRA_REGISTRY' "$reader" || fail "the shipped reader lost FOLIVRA_REGISTRY"
# Programs without symbols or debugging information, the one publications store included.
zstd -dq <"$scratch/root/usr/libexec/folivra/folivra-reader.zst" >"$scratch/stored-reader"
for program in usr/bin/folivra-pack usr/bin/folivra-reader usr/libexec/folivra/folivra-front \
    ../stored-reader; do
    ! readelf -SW "$scratch/root/$program" | grep -qE ' \.(symtab|debug_info) ' ||
        fail "$program is not stripped"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6webenginecore6-bin libqt6webenginecore6 libqt6widgets6 libqt6svg6 \
    libsqlite3-0 libgl1-mesa-dri fonts-dejavu-core; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: $depends"
done
echo PASS
