#!/usr/bin/env bash
# The size target: every plug-in that is built, stripped, against 320 KB
# (320 x 1024 bytes).
#
#   bench/sizes.sh [BUILD_ROOT]     (default build)
#
# Looks for BUILD_ROOT/*/src/numora.{l_amd64,l_arm64,l_arm,m_i386,m_amd64},
# the deliverables of the presets that have been built; presets not built
# are skipped, and so are sanitized builds (NUMORA_SANITIZE), which are no
# deliverable. Each plug-in is stripped on a copy with the strip of its
# CPU, or with the host's `strip --strip-all` where that one is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-build}
limit=$((320 * 1024))
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

strip_for() { # suffix
  case $1 in
    l_amd64) echo strip ;;
    l_arm64) echo aarch64-linux-gnu-strip ;;
    l_arm) echo arm-linux-gnueabihf-strip ;;
    m_i386) echo i686-w64-mingw32-strip ;;
    m_amd64) echo x86_64-w64-mingw32-strip ;;
  esac
}

echo
echo "targets (plug-in size, stripped)"
found=0
for suffix in l_amd64 l_arm64 l_arm m_i386 m_amd64; do
  for plugin in "$root"/*/src/numora."$suffix"; do
    [ -f "$plugin" ] || continue
    dir=${plugin%/src/*}
    if grep -qs '^NUMORA_SANITIZE:BOOL=ON' "$dir/CMakeCache.txt"; then
      continue
    fi
    tool=$(strip_for "$suffix")
    command -v "$tool" >/dev/null || tool=strip
    cp "$plugin" "$tmp/plugin"
    if ! "$tool" --strip-all "$tmp/plugin" 2>"$tmp/err"; then
      printf '  %-58s %s\n' "$plugin" "cannot strip with $tool: $(head -1 "$tmp/err")"
      continue
    fi
    bytes=$(stat -c %s "$tmp/plugin")
    verdict=met
    [ "$bytes" -le "$limit" ] || verdict=MISSED
    printf '  %-58s %6.1f KB  <= 320 KB  %s (%d bytes, %s)\n' "$plugin" \
      "$(awk -v b="$bytes" 'BEGIN { print b / 1024 }')" "$verdict" "$bytes" "$tool"
    found=$((found + 1))
  done
done
[ "$found" -gt 0 ] || printf '  %-58s %8s\n' "no plug-in built under $root" "not run"
