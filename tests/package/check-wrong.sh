#!/usr/bin/env bash
# The package check catches what it is there for: wrong copies of a good
# package must fail it, each for its own fault. Made from the good package:
#   - its name with a tag that no binary has (Linux-armv6 for Linux-armv7);
#   - its name without one of its binaries' tags;
#   - the arm64 and armv7 objects under each other's names;
#   - the two DLLs under each other's names;
#   - a README with a link to a file that the package does not hold.
# And a README whose links all resolve (a file of the package, a web
# address, a heading), with link-like text in code, must not be failed for
# them.
# The good package itself must pass.
#
# usage: check-wrong.sh PACKAGE_DIR WORK_DIR
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 PACKAGE_DIR WORK_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
packages=$1 work=$2
shopt -s nullglob
deks=("$packages"/*.dek)
[ ${#deks[@]} -eq 1 ] || { echo "FAIL: expected one .dek in $packages, found ${#deks[@]}"; exit 1; }
good=$(cd "$(dirname "${deks[0]}")" && pwd)/$(basename "${deks[0]}")
rm -rf "$work" && mkdir -p "$work" || exit 1
work=$(cd "$work" && pwd)
status=0

# copy CASE NAME: the good package, renamed, into its own folder.
copy() {
    mkdir -p "$work/$1"
    cp "$good" "$work/$1/$2"
    cp "$good.sha256" "$work/$1/$2.sha256"
    cp "$good.txt" "$work/$1/$2.txt"
}
# alter CASE COMMAND: the good package, unpacked, changed by the shell
# COMMAND run in its folder, packed again under its own name with the digest
# of the new archive.
alter() {
    local dir=$work/$1 name
    name=$(basename "$good")
    mkdir -p "$dir/tree"
    (cd "$dir/tree" && unzip -q "$good" && cd numora && eval "$2") || return 1
    (cd "$dir/tree" && find numora -type f | LC_ALL=C sort | zip -q -X -9 -D "../$name" -@)
    rm -rf "$dir/tree"
    sha256sum "$dir/$name" | cut -d' ' -f1 > "$dir/$name.sha256"
    cp "$good.txt" "$dir/$name.txt"
}
# swap CASE FILE1 FILE2: the two files' contents exchanged.
swap() { alter "$1" "mv $2 tmp && mv $3 $2 && mv tmp $3"; }
# expect CASE WORDS: check-dek.sh must fail on the copy, saying WORDS.
expect() {
    local out
    out=$(bash "$here/check-dek.sh" --files-only "$work/$1" "$work/$1/check" 2>&1)
    if [ $? -eq 0 ]; then
        echo "FAIL: $1: the wrong copy passes the package check"
        status=1
    elif ! grep -q "^FAIL: .*$2" <<< "$out"; then
        echo "FAIL: $1: the check fails, but not for '$2':"
        echo "$out"
        status=1
    else
        echo "ok: $1 fails: $(grep -m1 "^FAIL: .*$2" <<< "$out")"
    fi
}

# spared CASE WORDS: whatever else the check says of the copy, it must not
# fail it for WORDS.
spared() {
    local out
    out=$(bash "$here/check-dek.sh" --files-only "$work/$1" "$work/$1/check" 2>&1)
    if grep -q "^FAIL: .*$2" <<< "$out"; then
        echo "FAIL: $1: $(grep -m1 "^FAIL: .*$2" <<< "$out")"
        status=1
    else
        echo "ok: $1 is not failed for '$2'"
    fi
}

good_out=$(bash "$here/check-dek.sh" --files-only "$packages" "$work/good" 2>&1) \
    || { echo "$good_out"; echo "FAIL: the good package fails the check"; status=1; }

name=$(basename "$good")
copy wrong-tag "${name/Linux-armv7/Linux-armv6}"
expect wrong-tag "the package is named"
copy missing-tag "${name/(Linux-arm64-32)/}"
expect missing-tag "the package is named"
swap arm-swapped numora.l_arm64 numora.l_arm
expect arm-swapped "numora.l_arm64 is 'ELF32 ARM hard-float', not ELF64 AArch64"
swap dll-swapped numora.m_amd64 numora.m_i386
expect dll-swapped "numora.m_amd64 is 'pei-i386', not pei-x86-64"
alter readme-link "printf '\\n![plot](bench/cost-per-radix.svg)\\n' >> README.md"
expect readme-link "README.md links to bench/cost-per-radix.svg"
alter readme-good-links "printf '\\n[licence](LICENSE#top) [help](numora-help.pd) [web](https://example.org/a.md)\\n[top](#numora)\\n\\n[log]: CHANGELOG.md\\n\\nCode: \`numora[v1](Linux-x)\`\\n\\n\`\`\`\\n[not](a-link)\\n\`\`\`\\n' >> README.md"
spared readme-good-links "links to"
exit $status
