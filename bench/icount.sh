#!/usr/bin/env bash
# Instructions per conversion (valgrind's callgrind; stable from run to run,
# unlike times), for a list of settings over the seeded input sets, with
# the references beside numora (the templates "%.2f" and "%e" in radix 10
# beside std::to_chars fixed and scientific, and "%r" beside std::to_chars
# shortest and {fmt}, among them), and per text read: limbnum_read beside
# std::from_chars and strtof on the same texts (precision "-": each float's
# "%r" text; see bench/icount.cpp):
#
#   bench/icount.sh [BUILD]     (default build/linux)
#
# Counts everything executed inside one conversion loop, callees included.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux}
prog="$build/bench/numora_icount"
command -v valgrind >/dev/null || { echo "icount: valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# set radix precision [with]
settings=(
  "typical 2 6" "typical 3 6" "typical 10 6" "typical 16 6" "typical 36 6" "typical 62 6"
  "typical 63 6" "typical 64 6"
  "typical 2 17" "typical 3 17" "typical 10 17" "typical 16 17" "typical 63 17" "typical 64 17"
  "typical 10 1" "typical 10 40"
  "all-range 2 6" "all-range 10 6" "all-range 16 6" "all-range 63 6" "all-range 64 6"
  "small-int 10 6" "small-int 16 6"
  "typical 10 6 snprintf" "typical 10 6 to_chars" "typical 16 6 mpfr" "typical 62 6 mpfr"
  "typical 10 17 snprintf" "typical 10 17 to_chars"
  "typical 10 2 %.2f" "all-range 10 2 %.2f" "small-int 10 2 %.2f"
  "typical 10 6 %e" "all-range 10 6 %e" "small-int 10 6 %e"
  "typical 10 2 to_chars:f" "all-range 10 2 to_chars:f" "small-int 10 2 to_chars:f"
  "typical 10 6 to_chars:e" "all-range 10 6 to_chars:e" "small-int 10 6 to_chars:e"
  "typical 10 - %r" "all-range 10 - %r" "small-int 10 - %r"
  "typical 16 - %r" "all-range 16 - %r" "small-int 16 - %r" "typical 3 - %r" "typical 63 - %r"
  "typical 10 - to_chars:s" "all-range 10 - to_chars:s" "small-int 10 - to_chars:s"
  "typical 10 - fmt" "all-range 10 - fmt" "small-int 10 - fmt"
  "typical 10 - read" "all-range 10 - read" "small-int 10 - read"
  "typical 10 - from_chars" "all-range 10 - from_chars" "small-int 10 - from_chars"
  "typical 10 - strtof" "all-range 10 - strtof" "small-int 10 - strtof"
  "typical 10 6 read" "typical 10 6 from_chars" "typical 10 6 strtof"
  "typical 10 9 read" "typical 10 9 from_chars" "typical 10 9 strtof"
  "typical 16 - read" "typical 16 6 read" "typical 3 17 read"
)
printf '%-10s %-10s %5s %9s %14s\n' set with radix precision "instr/conv"
for s in "${settings[@]}"; do
  read -r set radix precision with <<<"$s"
  with=${with:-numora}
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" --toggle-collect='convert_*' \
    "$prog" "$set" "$radix" "$precision" "$with" >"$tmp/out" 2>"$tmp/err"
  n=$(sed -n 's/^\([0-9]*\) conversions.*/\1/p' "$tmp/out")
  ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$tmp/err")
  case $with in numora | mpfr | read | from_chars | strtof | %*) ;; *) radix=- ;; esac
  awk -v s="$set" -v w="$with" -v r="$radix" -v p="$precision" -v ir="$ir" -v n="$n" \
    'BEGIN { printf "%-10s %-10s %5s %9s %14.1f\n", s, w, r, p, ir / n }'
done
