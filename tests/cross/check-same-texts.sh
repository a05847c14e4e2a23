#!/usr/bin/env bash
# The same texts and reads on every CPU: runs the digest program of each
# preset's build under BUILD (default build) on its own CPU, or under
# qemu-user or Wine, and passes when every line equals the x86-64 one.
#
#   tests/cross/check-same-texts.sh [BUILD] [COUNT]
set -euo pipefail
build=${1:-build}
count=${2:-2500000}
prog=tests/cross/numora_texts_digest
declare -A line

run_wine() {   # preset, wine program, WINEARCH
  local dir="$build/$1/tests" err
  err=$(mktemp)
  # The build's own prefix, made by its wine.prefix test; standard error to
  # a file, which the lingering Wine server may hold open.
  WINEPREFIX="$PWD/$dir/wine/wineprefix" WINEARCH=$3 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= WAYLAND_DISPLAY= \
    "$2" "$dir/cross/numora_texts_digest.exe" "$count" 2>"$err" | tr -d '\r'
  rm -f "$err"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The five runs side by side; each writes its line to a file of its own.
"$build/linux/$prog" "$count" >"$tmp/linux" &
qemu-aarch64 -L / "$build/linux-arm64/$prog" "$count" >"$tmp/linux-arm64" &
qemu-arm -L / "$build/linux-armv7/$prog" "$count" >"$tmp/linux-armv7" &
run_wine windows wine win32 >"$tmp/windows" &
run_wine windows-x64 /usr/lib/wine/wine64 win64 >"$tmp/windows-x64" &
wait
for p in linux linux-arm64 linux-armv7 windows windows-x64; do
  line[$p]=$(cat "$tmp/$p")
done

fail=0
for p in linux linux-arm64 linux-armv7 windows windows-x64; do
  if [ "${line[$p]}" = "${line[linux]}" ] && [ -n "${line[$p]}" ]; then
    echo "same texts: $p: ${line[$p]}"
  else
    echo "same texts: $p DIFFERS: '${line[$p]}' against '${line[linux]}'"
    fail=1
  fi
done
exit $fail
