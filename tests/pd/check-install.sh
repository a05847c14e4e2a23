#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the drop-in folder that
# users copy into a Pd search path: PREFIX/numora/ holds exactly the plug-in,
# its help and meta patches, README.md and LICENSE. Then Pd, with PREFIX as
# its only search path, opens the installed patches: the object is found in
# its folder, and the console stays quiet.
#
# usage: check-install.sh CMAKE BUILD_DIR SOURCE_DIR WORK_DIR PD READELF PLUGIN_FILE
# PLUGIN_FILE is the plug-in's file name for this CPU (numora.l_amd64, ...).
set -u
if [ $# -ne 7 ]; then
    echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR WORK_DIR PD READELF PLUGIN_FILE" >&2
    exit 2
fi
cmake=$1 build=$2 source=$3 work=$4 pd=$5 readelf=$6 plugin=$7
here=$(cd "$(dirname "$0")" && pwd)
prefix="$work/prefix"
status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$work" && mkdir -p "$work" || exit 1
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || {
    cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

folder="$prefix/numora"
expected=$(printf '%s\n' LICENSE README.md numora-help.pd numora-meta.pd "$plugin" | LC_ALL=C sort | tr '\n' ' ')
found=$(cd "$folder" 2>/dev/null && ls -A | LC_ALL=C sort | tr '\n' ' ')
[ "$found" = "$expected" ] || fail "numora/ holds '$found', not '$expected'"
others=$(cd "$prefix" && ls -A | grep -vx numora | tr '\n' ' ')
[ -z "$others" ] || echo "note: the prefix also holds $others"

for f in LICENSE README.md; do
    cmp -s "$source/$f" "$folder/$f" || fail "$f differs from the source tree's"
done
cmp -s "$source/pd/numora-help.pd" "$folder/numora-help.pd" || fail "numora-help.pd differs"
version=$(head -n 1 "$source/VERSION")
grep -qx "#X text [0-9]* [0-9]* VERSION $version;" "$folder/numora-meta.pd" \
    || fail "numora-meta.pd does not give VERSION $version"
grep -qx "#X text [0-9]* [0-9]* LICENSE BSD-3-Clause;" "$folder/numora-meta.pd" \
    || fail "numora-meta.pd does not give LICENSE BSD-3-Clause"
runpath=$("$readelf" -d "$folder/$plugin" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = '$ORIGIN' ] || fail "installed run path is '$runpath', not \$ORIGIN"

# The patches are copied out of the folder before Pd opens them, so that
# [numora] can only come from the plug-in in PREFIX/numora/, the way Pd finds
# a class in a folder of its own name on a search path.
for patch in numora-help numora-meta; do
    bash "$here/run-patch.sh" "$pd" "$prefix" "$work/$patch" "$folder/$patch.pd" \
        "$here/quiet.expected" -send "pd quit" || fail "$patch.pd from the installed folder"
done

[ $status -eq 0 ] && echo "ok: $folder holds $expected"
exit $status
