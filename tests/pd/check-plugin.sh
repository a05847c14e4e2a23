#!/usr/bin/env bash
# Checks the Linux deliverable as Pd will load it: an ELF x86-64 shared
# object that exports numora_setup alone, needs libc.so.6 alone, has the run
# path $ORIGIN, and leaves the host's functions and s_symbol undefined, for
# Pd to resolve when it loads the object.
#
# usage: check-plugin.sh READELF NM PLUGIN
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 READELF NM PLUGIN" >&2
    exit 2
fi
readelf=$1 nm=$2 plugin=$3
status=0
fail() { echo "FAIL: $*"; status=1; }

header=$("$readelf" -h "$plugin") || exit 1
grep -q 'Class: *ELF64' <<< "$header" || fail "not an ELF64 file"
grep -q 'Type: *DYN' <<< "$header" || fail "not a shared object"
grep -q 'Machine: *Advanced Micro Devices X86-64' <<< "$header" || fail "not x86-64"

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
host="class_new class_doaddfloat class_addmethod pd_new outlet_new floatinlet_new gensym outlet_symbol pd_error s_symbol"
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

[ $status -eq 0 ] && echo "ok: $plugin: ELF64 x86-64 shared object, exports numora_setup," \
    "needs libc.so.6, run path \$ORIGIN, host symbols undefined"
exit $status
