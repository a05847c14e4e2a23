#!/usr/bin/env bash
# The package is reproducible: each deliverable is built a second time from
# the sources, in a fresh build folder at another path, with the plug-in
# alone (no tests), installed under another umask, and packaged again; the
# second package must be the first one byte for byte.
#
# usage: check-reproducible.sh PACKAGE_DIR WORK_DIR PRESET...
# PACKAGE_DIR holds the first package (make package); the first preset gives
# the patches and documents, as in make package.
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 PACKAGE_DIR WORK_DIR PRESET..." >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
packages=$1 work=$2
shift 2

shopt -s nullglob
deks=("$packages"/*.dek)
[ ${#deks[@]} -eq 1 ] || { echo "FAIL: expected one .dek in $packages, found ${#deks[@]}"; exit 1; }
first=${deks[0]}

rm -rf "$work" && mkdir -p "$work" || exit 1
work=$(cd "$work" && pwd)
installs=()
for preset in "$@"; do
    build=$work/build/$preset
    (cd "$top" && cmake --preset "$preset" -B "$build" -DBUILD_TESTING=OFF -DNUMORA_BENCH=OFF \
        -DNUMORA_MPFR=OFF -DNUMORA_FUZZ=OFF -DNUMORA_PD_TESTS=OFF) > "$work/$preset.log" 2>&1 \
        && cmake --build "$build" --target numora -j 6 >> "$work/$preset.log" 2>&1 \
        && (umask 077 && cmake --install "$build" --prefix "$work/install/$preset" --strip) \
            >> "$work/$preset.log" 2>&1 \
        || { cat "$work/$preset.log"; echo "FAIL: the second build of $preset"; exit 1; }
    installs+=("$work/install/$preset")
done
second=$( (umask 077 && bash "$top/packaging/make-dek.sh" "$work/dist" "${installs[@]}") ) \
    || { echo "FAIL: the second make-dek.sh"; exit 1; }

if [ "$(basename "$second")" != "$(basename "$first")" ]; then
    echo "FAIL: the second package is named $(basename "$second"), the first $(basename "$first")"
    exit 1
fi
digest1=$(sha256sum "$first" | cut -d' ' -f1)
digest2=$(sha256sum "$second" | cut -d' ' -f1)
if [ "$digest1" != "$digest2" ]; then
    echo "FAIL: two builds give different packages: $digest1 and $digest2"
    # Which member differs, and how.
    mkdir -p "$work/a" "$work/b"
    unzip -q "$first" -d "$work/a" && unzip -q "$second" -d "$work/b"
    diff -r "$work/a" "$work/b"
    zipinfo -l "$first" > "$work/a.zipinfo"; zipinfo -l "$second" > "$work/b.zipinfo"
    diff "$work/a.zipinfo" "$work/b.zipinfo"
    exit 1
fi
echo "ok: two builds give the same package, sha256 $digest1"
