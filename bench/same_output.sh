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
# The formatter's sources; a revision from before fpenv.h or the fast path
# has none of those files (nor limbcheck.h).
for f in limbnum.h limbnum.cpp limbcheck.h fpenv.h fastpath.h fastpath.cpp; do
  if git cat-file -e "$rev:src/$f" 2>/dev/null; then
    git show "$rev:src/$f" >"$tmp/ref/$f"
  fi
  [ -f "src/$f" ] && cp "src/$f" "$tmp/cur/$f"
done
# Two headers of equal content would be one to #pragma once: tell them apart.
for h in "$tmp"/ref/*.h; do echo "// reference" >>"$h"; done
for h in "$tmp"/cur/*.h; do echo "// under test" >>"$h"; done
g++ -std=c++20 -O2 -pthread -DLIMBNUM_CHECKED=1 -w -I "$tmp" bench/same_output.cpp -o "$tmp/same_output"
echo "same_output: the working tree's formatter against $rev ($(git rev-parse --short "$rev"))"
"$tmp/same_output"
