#!/usr/bin/env bash
# Whole-process benchmark in the real Pd: 1,000,000 floats through an
# object in batch mode, timed inside the patch with [realtime].
#
#   bench/pd_bench.sh PLUGIN_DIR [OUT]
#
# PLUGIN_DIR holds the Linux plug-in (numora.l_amd64 on x86-64). Compared:
# [numora 10], [numora 16], Pd's [makefilename %g], and a floor, the same
# loop into [symbol] (given a float it answers with the constant symbol
# "float": no formatting, no lookup).
#
# The floats are made before the timing starts, into an array: index i,
# written 14k + r, gives sign r mod 2, decade 10^(floor(r/2) - 3) and
# mantissa 1 + 0.00011 k, so magnitudes run from 1e-3 to 9e3. A timed loop
# is [until] -> counter -> [mod M] -> [* S] -> [tabread] -> the object.
#
# - Repeating texts: M = 1000, S = 997 (a prime stride over the array), so
#   1000 distinct floats come round again and again. All four objects run
#   in one Pd, each in its own copy of the loop, in ten rounds of 100,000
#   floats taken in turn, so that they share the machine's slow and fast
#   spells; each object's time is the sum of its rounds.
# - All-new texts: M = 1000000, S = 1, every float and every text new (for
#   %g and for numora in radixes 10 and 16 alike), so Pd's symbol table
#   grows by one symbol per message. Each object runs in a Pd of its own,
#   since the texts of one would not be new to the next.
#
# Each figure is the median of RUNS runs (default 3). Writes
# "object<TAB>texts<TAB>ns per message" lines to OUT (default: standard
# output).
set -euo pipefail

plugin_dir=$(cd "$1" && pwd)
out=${2:-/dev/stdout}
runs=${RUNS:-3}
count=1000000
rounds=10
plugins=("$plugin_dir"/numora.l_*)
[ -f "${plugins[0]}" ] || { echo "pd_bench: no numora.l_* plug-in in $1" >&2; exit 1; }
command -v pd >/dev/null || { echo "pd_bench: pd not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

objects=("symbol" "makefilename %g" "numora 10" "numora 16")
labels=("[symbol] (floor)" "[makefilename %g]" "[numora 10]" "[numora 16]")

# The patch text, built one box at a time; box numbers count from 0.
patch=() boxes=0
box() { patch+=("#X $1;"); boxes=$((boxes + 1)); }
wire() { patch+=("#X connect $1 $2 $3 $4;"); }

# A patch timing the objects given by index, ROUNDS rounds of CHUNK floats
# each, with modulus M and stride S; object k prints its milliseconds in
# total as "numora-bench-k: MS".
write_patch() { # file rounds chunk modulus stride object-index...
  local file=$1 nrounds=$2 chunk=$3 modulus=$4 stride=$5
  shift 5
  patch=("#N canvas 0 0 800 600 12;") boxes=0
  box "obj 10 10 loadbang"                      # 0
  box "obj 10 40 t b b b"                       # 1: fill, rounds, report
  box "obj 400 10 array define vals $count"     # 2
  box "msg 400 40 $count"                       # 3: the fill
  box "obj 400 70 until"
  box "obj 400 100 f"
  box "obj 450 100 + 1"
  box "obj 400 130 t f f"
  box "obj 400 160 expr (1 + int(\\\$f1 / 14) * 0.00011) * pow(10 \\, int((\\\$f1 % 14) / 2) - 3) * (1 - 2 * (\\\$f1 % 2))"
  box "obj 400 190 tabwrite vals"               # 9
  wire 0 0 1 0; wire 1 2 3 0; wire 3 0 4 0; wire 4 0 5 0; wire 5 0 6 0; wire 6 0 5 1
  wire 5 0 7 0; wire 7 1 9 1; wire 7 0 8 0; wire 8 0 9 0
  box "msg 10 70 $nrounds"                      # 10: the rounds
  box "obj 10 100 until"                        # 11
  local turn=$boxes
  box "obj 10 130 t$(printf ' b%.0s' "$@")"     # one outlet per object
  wire 1 1 10 0; wire 10 0 11 0; wire 11 0 "$turn" 0
  local report=$boxes
  box "obj 10 160 t b$(printf ' b%.0s' "$@")"   # reports, then quit
  box "msg 10 190 \\; pd quit"
  wire 1 0 "$report" 0; wire "$report" 0 $((report + 1)) 0
  local n=$# slot=0 k
  for k in "$@"; do
    local c=$boxes x=$((150 + 160 * slot))
    box "obj $x 230 t b b b"                    # c: reset, loop, read the time
    box "obj $x 260 realtime"                   # c+1
    box "msg $x 290 $chunk"                     # c+2
    box "obj $x 320 until"                      # c+3
    box "obj $x 350 f"                          # c+4: the float counter
    box "obj $((x + 50)) 350 + 1"               # c+5
    box "obj $x 380 mod $modulus"               # c+6
    box "obj $x 410 * $stride"                  # c+7
    box "obj $x 440 tabread vals"               # c+8
    box "obj $x 470 ${objects[$k]}"             # c+9: the object under test
    box "obj $x 500 +"                          # c+10: the sum of the rounds
    box "obj $x 530 t f f"                      # c+11
    box "obj $x 560 f"                          # c+12
    box "obj $x 590 print numora-bench-$k"      # c+13
    wire "$turn" $((n - 1 - slot)) "$c" 0
    wire "$c" 2 $((c + 1)) 0; wire "$c" 1 $((c + 2)) 0; wire "$c" 0 $((c + 1)) 1
    wire $((c + 2)) 0 $((c + 3)) 0; wire $((c + 3)) 0 $((c + 4)) 0
    wire $((c + 4)) 0 $((c + 5)) 0; wire $((c + 5)) 0 $((c + 4)) 1
    wire $((c + 4)) 0 $((c + 6)) 0; wire $((c + 6)) 0 $((c + 7)) 0
    wire $((c + 7)) 0 $((c + 8)) 0; wire $((c + 8)) 0 $((c + 9)) 0
    wire $((c + 1)) 0 $((c + 10)) 0; wire $((c + 10)) 0 $((c + 11)) 0
    wire $((c + 11)) 1 $((c + 10)) 1; wire $((c + 11)) 0 $((c + 12)) 1
    wire "$report" $((n - slot)) $((c + 12)) 0; wire $((c + 12)) 0 $((c + 13)) 0
    slot=$((slot + 1))
  done
  printf '%s\n' "${patch[@]}" >"$file"
}

# Runs a patch; prints "k ms" for each object k it reports.
run_patch() {
  local log
  log=$(timeout 300 pd -nogui -nosound -noprefs -nrt -batch -stderr -path "$plugin_dir" \
    -open "$1" 2>&1) || { echo "pd_bench: pd failed: $log" >&2; exit 1; }
  if grep -qiE "couldn't create|error" <<<"$log"; then
    echo "pd_bench: $log" >&2
    exit 1
  fi
  sed -n 's/^numora-bench-\([0-9]\): \([0-9.e+-]*\)$/\1 \2/p' <<<"$log"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Milliseconds for 1,000,000 messages, which read as ns per message.
declare -A times
for ((r = 0; r < runs; r++)); do
  write_patch "$work/repeating.pd" $rounds $((count / rounds)) 1000 997 0 1 2 3
  while read -r k ms; do
    times["$k/repeating"]+="$ms "
  done < <(run_patch "$work/repeating.pd")
  for k in 0 1 2 3; do
    write_patch "$work/all-new.pd" 1 $count $count 1 "$k"
    while read -r j ms; do
      times["$j/all-new"]+="$ms "
    done < <(run_patch "$work/all-new.pd")
  done
done

results=()
for k in 0 1 2 3; do
  for mode in repeating all-new; do
    [ -n "${times["$k/$mode"]:-}" ] || { echo "pd_bench: no timing for ${labels[$k]} $mode" >&2; exit 1; }
    t=$(printf '%s\n' ${times["$k/$mode"]} | median)
    echo "pd_bench: ${labels[$k]} $mode: ${times["$k/$mode"]}-> $t ns/message" >&2
    results+=("${labels[$k]}"$'\t'"$mode"$'\t'"$t")
  done
done
printf '%s\n' "${results[@]}" >"$out"
