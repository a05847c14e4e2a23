#!/usr/bin/env bash
# Unpacks the deken package into a fresh folder and checks it as a user's Pd
# would meet it: one deflated top folder numora/ with both deliverables, the
# patches and the documents; architecture tags in the name that match the
# binaries' machine types; the digest and object list beside it. Then the
# Linux object, from the unpacked folder, runs one conversion in the real
# Pd, and the help patch opens with a quiet console.
#
# usage: check-dek.sh PACKAGE_DIR WORK_DIR
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 PACKAGE_DIR WORK_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
packages=$1 work=$2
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

# One top folder, and exactly these files in it.
tops=$(cd "$work/unpacked" && ls -A | tr '\n' ' ')
[ "$tops" = "numora " ]; verdict $? "top level holds '$tops', not 'numora'"
files=$(cd "$work/unpacked/numora" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
want="CHANGELOG.md LICENSE README.md numora-help.pd numora-meta.pd numora.dll numora.pd_linux "
[ "$files" = "$want" ]; verdict $? "numora/ holds '$files', not '$want'"
methods=$(zipinfo -v "$dek" | sed -n 's/^ *compression method: *//p' | sort -u | tr '\n' ' ')
[ "$methods" = "deflated " ]; verdict $? "compression methods '$methods', not deflated only"

# The tags in the name against what the binaries are, read by the binutils.
so=$work/unpacked/numora/numora.pd_linux dll=$work/unpacked/numora/numora.dll
elf_class=$(readelf -h "$so" | sed -n 's/^ *Class: *//p')
elf_machine=$(readelf -h "$so" | sed -n 's/^ *Machine: *//p')
pe_format=$(i686-w64-mingw32-objdump -f "$dll" | sed -n 's/.*file format //p')
linux_arch=unknown windows_arch=unknown
[ "$elf_class" = ELF64 ] && [ "$elf_machine" = "Advanced Micro Devices X86-64" ] && linux_arch=amd64
[ "$pe_format" = pei-i386 ] && windows_arch=i386
[ "$name" = "numora[v$version](Linux-$linux_arch-32)(Windows-$windows_arch-32).dek" ]
verdict $? "name $name does not match $elf_class $elf_machine / $pe_format, version $version"
for f in CHANGELOG.md LICENSE README.md; do
    cmp -s "$top/$f" "$work/unpacked/numora/$f"; verdict $? "$f differs from the source tree's"
done

# The digest and the object list, as deken writes them.
digest=$(sha256sum "$dek" | cut -d' ' -f1)
[ "$(cat "$dek.sha256")" = "$digest" ]; verdict $? "$name.sha256 does not hold the bare digest"
grep -qP '^numora\t\S.*$' "$dek.txt" && [ "$(wc -l < "$dek.txt")" = 1 ]
verdict $? "$name.txt is not one line 'numora<TAB>description'"

# The real Pd, with only the unpacked folder's parent on its path.
bash "$top/tests/pd/run-patch.sh" pd "$work/unpacked" "$work/conversion" \
    "$here/one-conversion.pd" "$here/one-conversion.expected"
verdict $? "conversion from the package"
bash "$top/tests/pd/run-patch.sh" pd "$work/unpacked" "$work/help" \
    "$work/unpacked/numora/numora-help.pd" "$top/tests/pd/quiet.expected" -send "pd quit"
verdict $? "help patch from the package"

echo "package: $passed passed, $failed failed"
[ $failed -eq 0 ]
