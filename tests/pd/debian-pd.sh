#!/usr/bin/env bash
# Fetches Debian's own Pd for another CPU and unpacks it, without installing
# it, so that the tests can run it under qemu-user: the puredata-core package
# of the Debian architecture given, from the archive that apt knows, unpacked
# into DIR/ARCH/root. Its shared libraries (libc6, libasound2,
# libjack-jackd2-0, libportaudio2 of that architecture) are the multiarch
# packages that tools/install-deps.sh installs; qemu finds them with -L /.
# Does nothing when the Pd is already there.
#
# usage: debian-pd.sh ARCH DIR    (ARCH: a Debian architecture, arm64 or armhf)
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 ARCH DIR" >&2
    exit 2
fi
arch=$1 dir=$2
pd=$dir/$arch/root/usr/lib/puredata/bin/pd
if [ -x "$pd" ]; then
    echo "ok: $pd"
    exit 0
fi

mkdir -p "$dir"
fetch=$(mktemp -d "$dir/.fetch-$arch.XXXXXX")
trap 'rm -rf "$fetch"' EXIT
# apt-get download writes into the current folder. Run as root, it warns
# that the download is not sandboxed; that does not matter here.
if ! (cd "$fetch" && timeout -k 10 300 apt-get download -q "puredata-core:$arch" 2>&1); then
    echo "debian-pd: apt-get download puredata-core:$arch failed. apt needs the" >&2
    echo "architecture and fresh lists: dpkg --add-architecture $arch && apt-get update" >&2
    echo "(tools/install-deps.sh does both when it installs the $arch libraries)" >&2
    exit 1
fi
debs=("$fetch"/puredata-core_*_"$arch".deb)
[ -f "${debs[0]}" ] || { echo "debian-pd: no puredata-core_*_$arch.deb downloaded" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$fetch/root"
[ -x "$fetch/root/usr/lib/puredata/bin/pd" ] || {
    echo "debian-pd: ${debs[0]} holds no usr/lib/puredata/bin/pd" >&2; exit 1; }

# Moved into place whole, so that a half-unpacked Pd is never taken for one.
rm -rf "$dir/$arch"
mkdir -p "$dir/$arch"
mv "${debs[0]}" "$dir/$arch/"
mv "$fetch/root" "$dir/$arch/root"
echo "ok: $pd ($(basename "${debs[0]}"))"
