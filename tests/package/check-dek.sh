#!/usr/bin/env bash
# Unpacks the deken package into a fresh folder and checks it as users' Pds
# would meet it: one deflated top folder numora/ with the five deliverables,
# the patches and the documents; each binary's machine, read by the
# binutils, the one its file name is for; architecture tags in the package's
# name that are the binaries' own; the digest and object list beside it; a
# README that links to no file the package leaves out. Then the real Pd of
# each Linux CPU (this machine's amd64 Pd, and Debian's arm64 and armhf Pd
# under qemu-user), with only the unpacked folder's parent on its path, picks
# its own file from numora/, and prints for every Pd test patch the console
# that the patch's expected file gives; the help patch opens with a quiet
# console.
#
# usage: check-dek.sh [--files-only] PACKAGE_DIR WORK_DIR [DEBIAN_PD_DIR]
# --files-only checks the archive and its name, without running Pd.
# DEBIAN_PD_DIR is where tests/pd/debian-pd.sh unpacks (or has unpacked)
# Debian's arm64 and armhf Pd.
set -u
files_only=0
if [ "${1:-}" = --files-only ]; then
    files_only=1
    shift
fi
if [ $# -ne $((3 - files_only)) ]; then
    echo "usage: $0 [--files-only] PACKAGE_DIR WORK_DIR [DEBIAN_PD_DIR]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
packages=$1 work=$2 debian_pd=${3:-}
passed=0 failed=0
# verdict CONDITION-STATUS MESSAGE: counts one check.
verdict() { if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $2"; fi; }

shopt -s nullglob
deks=("$packages"/*.dek)
[ ${#deks[@]} -eq 1 ] || { echo "FAIL: expected one .dek in $packages, found ${#deks[@]}"; exit 1; }
dek=${deks[0]}
name=$(basename "$dek")
version=$(head -n 1 "$top/VERSION")

rm -rf "$work" && mkdir -p "$work/unpacked" || exit 1
work=$(cd "$work" && pwd)
unzip -q "$dek" -d "$work/unpacked" || { echo "FAIL: unzip $name"; exit 1; }
folder=$work/unpacked/numora

# The deliverables: file name, the machine that readelf -h (class, machine)
# or objdump -f (file format) must report for it, and its deken tag.
binaries=(
    "numora.l_amd64|ELF64 Advanced Micro Devices X86-64|Linux-amd64"
    "numora.l_arm64|ELF64 AArch64|Linux-arm64"
    "numora.l_arm|ELF32 ARM hard-float|Linux-armv7"
    "numora.m_amd64|pei-x86-64|Windows-amd64"
    "numora.m_i386|pei-i386|Windows-i386"
)

# One top folder, and exactly these files in it.
tops=$(cd "$work/unpacked" && ls -A | tr '\n' ' ')
[ "$tops" = "numora " ]; verdict $? "top level holds '$tops', not 'numora'"
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
want=$( (printf '%s\n' CHANGELOG.md LICENSE README.md numora-help.pd numora-meta.pd
         for b in "${binaries[@]}"; do echo "${b%%|*}"; done) | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "$want" ]; verdict $? "numora/ holds '$files', not '$want'"
methods=$(zipinfo -v "$dek" | sed -n 's/^ *compression method: *//p' | sort -u | tr '\n' ' ')
[ "$methods" = "deflated " ]; verdict $? "compression methods '$methods', not deflated only"

# What a binary is, by the binutils: "ELF64 AArch64", "ELF32 ARM hard-float",
# "pei-i386", ...
machine_of() {
    local header class machine
    if header=$(readelf -h "$1" 2>/dev/null); then
        class=$(sed -n 's/^ *Class: *//p' <<< "$header")
        machine=$(sed -n 's/^ *Machine: *//p' <<< "$header")
        if [ "$machine" = ARM ] && grep -q 'Flags:.*hard-float ABI' <<< "$header"; then
            machine="ARM hard-float"
        fi
        echo "$class $machine"
    else
        x86_64-w64-mingw32-objdump -f "$1" 2>/dev/null | sed -n 's/.*file format //p'
    fi
}

# Each binary is what its name says, and the package's name carries
# exactly the binaries' tags.
tags=()
for b in "${binaries[@]}"; do
    IFS='|' read -r file machine tag <<< "$b"
    [ -f "$folder/$file" ] || continue
    is=$(machine_of "$folder/$file")
    [ "$is" = "$machine" ]; verdict $? "$file is '$is', not $machine"
    [ "$is" = "$machine" ] && tags+=("$tag")
done
expected_name="numora[v$version]"
for tag in $(printf '%s\n' "${tags[@]}" | LC_ALL=C sort); do
    expected_name+="($tag-32)"
done
expected_name+=.dek
[ "$name" = "$expected_name" ]
verdict $? "the package is named $name; its binaries and VERSION make it $expected_name"

for f in CHANGELOG.md LICENSE README.md; do
    cmp -s "$top/$f" "$folder/$f"; verdict $? "$f differs from the source tree's"
done

# Relative link and image targets of the README (inline [text](target) and
# reference definitions [label]: target) must be files in the package. Code
# (fenced blocks and `spans`) holds no links.
prose=$(awk '/^ ? ? ?(```|~~~)/ { code = !code; next } !code' "$folder/README.md" \
        | sed -E 's/`[^`]*`//g')
links=$( (grep -oE '\]\([^)[:space:]]+' <<< "$prose" | sed 's/^](//'
          sed -nE 's/^ {0,3}\[[^]]+\]: *<?([^>[:space:]]+).*/\1/p' <<< "$prose") \
        | grep -vE '^([a-zA-Z][a-zA-Z0-9+.-]*:|#)' | sed 's/#.*//' | sort -u)
for target in $links; do
    [ -f "$folder/$target" ]; verdict $? "README.md links to $target, which the package does not hold"
done

# The digest and the object list, as deken writes them.
digest=$(sha256sum "$dek" | cut -d' ' -f1)
[ "$(cat "$dek.sha256" 2>/dev/null)" = "$digest" ]; verdict $? "$name.sha256 does not hold the bare digest"
grep -qP '^numora\t\S.*$' "$dek.txt" 2>/dev/null && [ "$(wc -l < "$dek.txt")" = 1 ]
verdict $? "$name.txt is not one line 'numora<TAB>description'"

if [ $files_only -eq 0 ]; then
    # The Pds: "CPU PD-COMMAND FILE-IT-MUST-PICK".
    pds=("amd64 pd numora.l_amd64")
    for arch in arm64:qemu-aarch64:numora.l_arm64 armhf:qemu-arm:numora.l_arm; do
        IFS=: read -r debian qemu file <<< "$arch"
        bash "$top/tests/pd/debian-pd.sh" "$debian" "$debian_pd" > /dev/null
        verdict $? "Debian's $debian Pd could not be fetched"
        wrapper=$work/pd-$debian
        printf '#!/bin/sh\nexec %s -L / %q "$@"\n' "$qemu" \
            "$(cd "$debian_pd" && pwd)/$debian/root/usr/lib/puredata/bin/pd" > "$wrapper"
        chmod +x "$wrapper"
        pds+=("$debian $wrapper $file")
    done
    patches=()
    for expected in "$top"/tests/pd/*.expected; do
        patch=${expected%.expected}.pd
        [ -f "$patch" ] && patches+=("$patch")
    done
    [ ${#patches[@]} -gt 0 ]; verdict $? "no Pd test patches in tests/pd"

    for entry in "${pds[@]}"; do
        read -r cpu pd file <<< "$entry"
        echo "== $cpu: $(timeout -k 5 30 "$pd" -version 2>&1 | head -n 1)"
        # Pd reports, with -verbose, the file it loaded the class from.
        bash "$top/tests/pd/run-patch.sh" "$pd" "$work/unpacked" "$work/$cpu/conversion" \
            "$here/one-conversion.pd" - -verbose > /dev/null
        verdict $? "$cpu: conversion from the package"
        loaded=$(sed -n 's/^verbose([0-9]*): tried \(.*\) and succeeded$/\1/p' \
            "$work/$cpu/conversion/console.txt" | grep '/numora\.[^/]*$')
        [ "$loaded" = "$work/unpacked/numora/$file" ]
        verdict $? "$cpu: Pd loaded '$loaded', not numora/$file"
        bash "$top/tests/pd/run-patch.sh" "$pd" "$work/unpacked" "$work/$cpu/conversion-quiet" \
            "$here/one-conversion.pd" "$here/one-conversion.expected" > /dev/null
        verdict $? "$cpu: conversion from the package"
        for patch in "${patches[@]}"; do
            base=$(basename "$patch" .pd)
            bash "$top/tests/pd/run-patch.sh" "$pd" "$work/unpacked" "$work/$cpu/$base" \
                "$patch" "${patch%.pd}.expected"
            verdict $? "$cpu: $base.pd from the package"
        done
        bash "$top/tests/pd/run-patch.sh" "$pd" "$work/unpacked" "$work/$cpu/help" \
            "$folder/numora-help.pd" "$top/tests/pd/quiet.expected" -send "pd quit" > /dev/null
        verdict $? "$cpu: help patch from the package"
    done
fi

echo "package: $passed passed, $failed failed"
[ $failed -eq 0 ]
