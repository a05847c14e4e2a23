#!/usr/bin/env bash
# Checks that the formatter in the working tree writes the same text as the
# one at a git revision, for a wide sweep of floats and settings, and that
# its reader reads the same float from every text, or refuses the same
# texts (see bench/same_output.cpp). Run it after every change meant to
# make the formatter or the reader faster and not different:
#
#   bench/same_output.sh [REV]     (default HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-HEAD}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/ref" "$tmp/cur"
# The formatter's sources at the revision and in the working tree: every
# file of src/ but the Pd object and the C++ interface (chars.cpp, whose
# <charconv> could not be included inside a namespace), which the program
# does not call. Each side
# gets one file that includes its .cpp files, so that the program can put
# a whole formatter into a namespace of its own.
for side in ref cur; do
  if [ $side = ref ]; then
    files=$(git ls-tree --name-only "$rev" src/ | sed 's|^src/||')
  else
    files=$(cd src && ls)
  fi
  : >"$tmp/$side/all.cpp"
  for f in $files; do
    case $f in numora.cpp|chars.cpp|*.map|CMakeLists.txt) continue ;; esac
    if [ $side = ref ]; then git show "$rev:src/$f" >"$tmp/$side/$f"; else cp "src/$f" "$tmp/$side/$f"; fi
    case $f in *.cpp) echo "#include \"$f\"" >>"$tmp/$side/all.cpp" ;; esac
  done
done
# Two headers of equal content would be one to #pragma once: tell them apart.
for h in "$tmp"/ref/*.h; do echo "// reference" >>"$h"; done
for h in "$tmp"/cur/*.h; do echo "// under test" >>"$h"; done
g++ -std=c++20 -O2 -pthread -DLIMBNUM_CHECKED=1 -w -I "$tmp" bench/same_output.cpp -o "$tmp/same_output"
echo "same_output: the working tree's formatter and reader against $rev ($(git rev-parse --short "$rev"))"
"$tmp/same_output"
