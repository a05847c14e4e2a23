#!/usr/bin/env bash
# Checks that the formatter in the working tree writes the same text as the
# one at a git revision, for a wide sweep of floats and settings (see
# bench/same_output.cpp). Run it after every change meant to make the
# formatter faster and not different:
#
#   bench/same_output.sh [REV]     (default HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-HEAD}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/ref" "$tmp/cur"
for f in limbnum.h limbnum.cpp fastpath.h fastpath.cpp; do
  # the fast path's files exist from its first revision on
  if git cat-file -e "$rev:src/$f" 2>/dev/null; then
    git show "$rev:src/$f" >"$tmp/ref/$f"
  fi
  if [ -e "src/$f" ]; then
    cp "src/$f" "$tmp/cur/$f"
  fi
done
# Two headers of equal content would be one to #pragma once: tell them apart.
echo "// reference" >>"$tmp/ref/limbnum.h"
echo "// under test" >>"$tmp/cur/limbnum.h"
g++ -std=c++20 -O2 -pthread -DLIMBNUM_CHECKED=1 -w -I "$tmp" bench/same_output.cpp -o "$tmp/same_output"
echo "same_output: the working tree's formatter against $rev ($(git rev-parse --short "$rev"))"
"$tmp/same_output"
