#!/usr/bin/env bash
# Builds the deken package of numora from the two installed deliverables:
#   numora[vVERSION](Linux-amd64-32)(Windows-i386-32).dek
# with its .sha256 (the bare hex digest) and .txt (object list) beside it.
# usage: make-dek.sh LINUX-INSTALL-DIR WINDOWS-INSTALL-DIR OUTPUT-DIR
# Each install dir holds numora/ as `cmake --install ... --prefix DIR` made it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
linux=$1 windows=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)
version=$(head -n 1 "$top/VERSION")

# 2-byte and 4-byte little-endian fields of a binary, read with od.
u16() { od -An -tu2 -j "$2" -N2 --endian=little "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 --endian=little "$1" | tr -d ' '; }

# The deken architecture of an ELF object: e_machine at offset 18.
elf_arch() {
  [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ] || { echo "not ELF: $1" >&2; exit 1; }
  case $(u16 "$1" 18) in
    62) echo amd64 ;; 3) echo i386 ;; 183) echo arm64 ;; 40) echo armv7 ;;
    *) echo "unknown ELF machine in $1" >&2; exit 1 ;;
  esac
}

# The deken architecture of a PE image: Machine after "PE\0\0" at e_lfanew.
pe_arch() {
  local pe
  pe=$(u32 "$1" 60)
  [ "$(head -c 2 "$1")" = MZ ] && [ "$(u32 "$1" "$pe")" = 17744 ] || { echo "not PE: $1" >&2; exit 1; }
  case $(u16 "$1" $((pe + 4))) in
    332) echo i386 ;; 34404) echo amd64 ;; 43620) echo arm64 ;;
    *) echo "unknown PE machine in $1" >&2; exit 1 ;;
  esac
}

so=$linux/numora/numora.pd_linux
dll=$windows/numora/numora.dll
# The trailing 32 is the float size of the Pd the objects are built for.
name="numora[v$version](Linux-$(elf_arch "$so")-32)(Windows-$(pe_arch "$dll")-32)"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/numora"
cp "$so" "$dll" "$stage/numora/"
for f in numora-help.pd numora-meta.pd README.md LICENSE; do
  cp "$linux/numora/$f" "$stage/numora/"
done
cp "$top/CHANGELOG.md" "$stage/numora/"

dek=$out/$name.dek
rm -f "$dek"
# A deflated zip with the single top folder numora/; fixed order, no extra
# attributes, so the same inputs give the same archive.
(cd "$stage" && find numora -type f | LC_ALL=C sort | zip -q -X -9 -D "$dek.tmp" -@)
mv "$dek.tmp" "$dek"
sha256sum "$dek" | cut -d' ' -f1 > "$dek.sha256"
printf 'numora\twrites floats as symbols in any radix from 2 to 64, g-style, rounded half to even\n' > "$dek.txt"
echo "$dek"
