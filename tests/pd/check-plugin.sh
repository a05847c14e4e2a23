#!/usr/bin/env bash
# Checks a Linux deliverable as Pd will load it: an ELF shared object for
# its machine (x86-64, arm64, or 32-bit ARM with the hard-float ABI) that
# exports numora_setup alone, needs libc.so.6 alone, has the run path
# $ORIGIN, and leaves the host's functions and data undefined, for Pd to
# resolve when it loads the object. The host's names are read from the
# module-definition file of the Windows import library (pd.def), the one
# list of them.
#
# usage: check-plugin.sh READELF NM PLUGIN PD_DEF ARCH    (ARCH: amd64, arm64 or armv7)
set -u
if [ $# -ne 5 ]; then
    echo "usage: $0 READELF NM PLUGIN PD_DEF ARCH" >&2
    exit 2
fi
readelf=$1 nm=$2 plugin=$3 pd_def=$4 arch=$5
status=0
fail() { echo "FAIL: $*"; status=1; }

case $arch in
    amd64) class=ELF64 machine='Advanced Micro Devices X86-64' ;;
    arm64) class=ELF64 machine=AArch64 ;;
    armv7) class=ELF32 machine=ARM ;;
    *) echo "unknown ARCH '$arch'" >&2; exit 2 ;;
esac

# The names after EXPORTS, one a line, with any DATA keyword dropped.
host=$(awk '/^EXPORTS/ { on = 1; next } on && NF && $1 !~ /^;/ { print $1 }' "$pd_def" | tr '\n' ' ')
[ -n "$host" ] || { echo "no host names in $pd_def" >&2; exit 2; }

header=$("$readelf" -h "$plugin") || exit 1
grep -q "Class: *$class\$" <<< "$header" || fail "not an $class file"
grep -q 'Type: *DYN' <<< "$header" || fail "not a shared object"
grep -q "Machine: *$machine\$" <<< "$header" || fail "not for $machine"
if [ "$arch" = armv7 ]; then
    grep -q 'Flags:.*hard-float ABI' <<< "$header" || fail "not built for the hard-float ABI"
fi

dynamic=$("$readelf" -d "$plugin") || exit 1
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<< "$dynamic")
[ "$needed" = "libc.so.6" ] || fail "needs '$(echo $needed)', not libc.so.6 alone"
runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' <<< "$dynamic")
[ "$runpath" = '$ORIGIN' ] || fail "run path is '$runpath', not \$ORIGIN"
if grep -q '(RPATH)' <<< "$dynamic"; then
    fail "has an RPATH entry besides the run path"
fi

# The dynamic symbol table: defined names, and undefined names with their
# kind (U strong, w weak).
exported=$("$nm" -D --defined-only "$plugin" | awk '{print $NF}')
[ "$exported" = "numora_setup" ] || fail "exports '$(echo $exported)', not numora_setup alone"
undefined=$("$nm" -D --undefined-only "$plugin")
for name in $host; do
    grep -qE "^ +U $name\$" <<< "$undefined" || fail "$name is not left undefined for the host"
done
# Anything else undefined must come from libc (versioned) or be weak.
while read -r kind name; do
    [ "$kind" = "w" ] && continue
    [[ $name == *@GLIBC_* ]] && continue
    [[ " $host " == *" $name "* ]] && continue
    fail "undefined $name is neither a host symbol nor from libc"
done <<< "$undefined"

[ $status -eq 0 ] && echo "ok: $plugin: $class $machine shared object, exports numora_setup," \
    "needs libc.so.6, run path \$ORIGIN, host symbols undefined"
exit $status
