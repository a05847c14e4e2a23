#!/usr/bin/env bash
# Builds the deken package of numora from the installed deliverables:
#   numora[vVERSION](Linux-amd64-32)(Linux-arm64-32)...(Windows-i386-32).dek
# with its .sha256 (the bare hex digest) and .txt (object list) beside it.
# The tags are read from the binaries' machine types, and each binary's file
# name must be the one that Pd's loader tries first for that machine, so
# that all of them share one numora/ folder.
#
# usage: make-dek.sh OUTPUT-DIR INSTALL-DIR...
# Each install dir holds numora/ as `cmake --install ... --prefix DIR` made
# it; the patches and documents come from the first.
#
# The same inputs give the same archive, byte for byte: the files are staged
# with one fixed time (SOURCE_DATE_EPOCH, or else the time of the source
# tree's last commit) and fixed modes, whatever the umask, and stored in a
# fixed order with no extra attributes; zip writes local times, so the time
# zone is fixed too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 OUTPUT-DIR INSTALL-DIR..." >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift
version=$(head -n 1 "$top/VERSION")

# 2-byte and 4-byte little-endian fields of a binary, read with od.
u16() { od -An -tu2 -j "$2" -N2 --endian=little "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 --endian=little "$1" | tr -d ' '; }

# The deken tag of a binary, "System-CPU", from its header: e_machine at
# offset 18 of an ELF file (32-bit ARM: the hard-float ABI flag in e_flags
# at offset 36 is required), Machine after "PE\0\0" at e_lfanew of a PE
# image.
binary_tag() {
  local pe
  if [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    case $(u16 "$1" 18) in
      62) echo Linux-amd64 ;;
      183) echo Linux-arm64 ;;
      40)
        (( $(u32 "$1" 36) & 0x400 )) || { echo "not hard-float ARM: $1" >&2; return 1; }
        echo Linux-armv7 ;;
      *) echo "unknown ELF machine in $1" >&2; return 1 ;;
    esac
  elif [ "$(head -c 2 "$1")" = MZ ]; then
    pe=$(u32 "$1" 60)
    [ "$(u32 "$1" "$pe")" = 17744 ] || { echo "not PE: $1" >&2; return 1; }
    case $(u16 "$1" $((pe + 4))) in
      332) echo Windows-i386 ;; 34404) echo Windows-amd64 ;;
      *) echo "unknown PE machine in $1" >&2; return 1 ;;
    esac
  else
    echo "neither ELF nor PE: $1" >&2
    return 1
  fi
}

# The file name that Pd's loader tries first for a tag.
file_for_tag() {
  case $1 in
    Linux-amd64) echo numora.l_amd64 ;; Linux-arm64) echo numora.l_arm64 ;;
    Linux-armv7) echo numora.l_arm ;;
    Windows-amd64) echo numora.m_amd64 ;; Windows-i386) echo numora.m_i386 ;;
  esac
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/numora"
tags=()
for dir in "$@"; do
  found=0
  for bin in "$dir"/numora/numora.l_* "$dir"/numora/numora.m_*; do
    [ -f "$bin" ] || continue
    found=1
    tag=$(binary_tag "$bin")
    want=$(file_for_tag "$tag")
    [ "$(basename "$bin")" = "$want" ] || {
      echo "make-dek: $bin is a $tag binary and must be named $want" >&2; exit 1; }
    [ ! -e "$stage/numora/$want" ] || { echo "make-dek: two $tag binaries" >&2; exit 1; }
    cp "$bin" "$stage/numora/"
    tags+=("$tag")
  done
  [ $found -eq 1 ] || { echo "make-dek: no plug-in in $dir/numora" >&2; exit 1; }
done
first=$1
for f in numora-help.pd numora-meta.pd README.md LICENSE; do
  cp "$first/numora/$f" "$stage/numora/"
done
cp "$top/CHANGELOG.md" "$stage/numora/"

# The trailing 32 is the float size of the Pd the objects are built for.
name="numora[v$version]"
for tag in $(printf '%s\n' "${tags[@]}" | LC_ALL=C sort); do
  name+="($tag-32)"
done

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 315532800)}
chmod 0755 "$stage/numora"
chmod 0644 "$stage"/numora/*
TZ=UTC0 touch -h -d "@$epoch" "$stage"/numora/* "$stage/numora"

dek=$out/$name.dek
rm -f "$dek"
# A deflated zip with the single top folder numora/, files only.
(cd "$stage" && find numora -type f | LC_ALL=C sort \
  | TZ=UTC0 zip -q -X -9 -D "$dek.tmp" -@)
mv "$dek.tmp" "$dek"
sha256sum "$dek" | cut -d' ' -f1 > "$dek.sha256"
printf 'numora\twrites floats as symbols in any radix from 2 to 64, g-style, rounded half to even\n' > "$dek.txt"
echo "$dek"
