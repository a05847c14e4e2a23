#!/usr/bin/env bash
# Whole-process benchmark in the real Pd: 1,000,000 floats through one
# object in batch mode, timed inside the patch with [realtime].
#
#   bench/pd_bench.sh PLUGIN_DIR [OUT]
#
# PLUGIN_DIR holds numora.pd_linux. Each object runs with repeating texts
# (1000 distinct floats, cycled) and with all-new texts (1,000,000 distinct
# floats, whose texts all differ for %g and for numora in radixes 10 and 16:
# Pd's symbol table then grows by one symbol per message). Each figure is
# the median of RUNS runs (default 5). Writes "object<TAB>texts<TAB>ns per
# message" lines to OUT (default: standard output).
#
# The floats are made before the timing starts, into an array: index i,
# written 14k + r, gives sign r mod 2, decade 10^(floor(r/2) - 3) and
# mantissa 1 + 0.00011 k, so magnitudes run from 1e-3 to 9e3. The timed loop
# is [until] -> counter -> [mod M] -> [* S] -> [tabread] -> the object:
# M = 1000, S = 997 (a prime stride over the array) for repeating texts,
# M = 1000000, S = 1 for all-new texts.
#
# The floor is the same loop into [symbol]: given a float it answers with
# the constant symbol "float" (Pd vanilla, no formatting, no lookup).
set -euo pipefail

plugin_dir=$(cd "$1" && pwd)
out=${2:-/dev/stdout}
runs=${RUNS:-5}
count=1000000
[ -f "$plugin_dir/numora.pd_linux" ] || { echo "pd_bench: no numora.pd_linux in $1" >&2; exit 1; }
command -v pd >/dev/null || { echo "pd_bench: pd not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The patch for one object and one mode; prints "numora-bench: MS" on
# standard error, MS being milliseconds for the count, and quits.
write_patch() { # object modulus stride file
  cat >"$4" <<EOF
#N canvas 0 0 600 500 12;
#X obj 10 10 loadbang;
#X obj 10 40 t b b b b;
#X obj 10 70 array define vals $count;
#X msg 300 70 $count;
#X obj 300 100 until;
#X obj 300 130 f;
#X obj 350 130 + 1;
#X obj 300 160 t f f;
#X obj 300 190 expr (1 + int(\\\$f1 / 14) * 0.00011) * pow(10 \, int((\\\$f1 % 14) / 2) - 3) * (1 - 2 * (\\\$f1 % 2));
#X obj 300 220 tabwrite vals;
#X obj 10 250 realtime;
#X msg 150 100 $count;
#X obj 150 130 until;
#X obj 150 160 f;
#X obj 200 160 + 1;
#X obj 150 190 mod $2;
#X obj 150 220 * $3;
#X obj 150 250 tabread vals;
#X obj 150 280 $1;
#X obj 10 310 t b f;
#X obj 60 340 print numora-bench;
#X msg 10 370 \; pd quit;
#X connect 0 0 1 0;
#X connect 1 3 3 0;
#X connect 3 0 4 0;
#X connect 4 0 5 0;
#X connect 5 0 6 0;
#X connect 6 0 5 1;
#X connect 5 0 7 0;
#X connect 7 1 9 1;
#X connect 7 0 8 0;
#X connect 8 0 9 0;
#X connect 1 2 10 0;
#X connect 1 1 11 0;
#X connect 11 0 12 0;
#X connect 12 0 13 0;
#X connect 13 0 14 0;
#X connect 14 0 13 1;
#X connect 13 0 15 0;
#X connect 15 0 16 0;
#X connect 16 0 17 0;
#X connect 17 0 18 0;
#X connect 1 0 10 1;
#X connect 10 0 19 0;
#X connect 19 1 20 0;
#X connect 19 0 21 0;
EOF
}

# Milliseconds for the count of messages, which read as ns per message.
run_once() { # object modulus stride
  write_patch "$1" "$2" "$3" "$work/bench.pd"
  local log
  log=$(timeout 120 pd -nogui -nosound -noprefs -nrt -batch -stderr -path "$plugin_dir" \
    -open "$work/bench.pd" 2>&1) || { echo "pd_bench: pd failed for [$1]: $log" >&2; exit 1; }
  local ms
  ms=$(sed -n 's/^numora-bench: \([0-9.e+-]*\)$/\1/p' <<<"$log")
  if [ -z "$ms" ] || grep -qiE "couldn't create|error" <<<"$log"; then
    echo "pd_bench: no timing for [$1]: $log" >&2
    exit 1
  fi
  echo "$ms"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

objects=("symbol" "makefilename %g" "numora 10" "numora 16")
modes=(repeating all-new)

# Rounds of every object and mode in turn, so that a slow spell of the
# machine falls on all of them alike.
declare -A times
for ((k = 0; k < runs; k++)); do
  for object in "${objects[@]}"; do
    for mode in "${modes[@]}"; do
      if [ $mode = repeating ]; then m=1000 s=997; else m=$count s=1; fi
      times["$object/$mode"]+="$(run_once "$object" $m $s) "
    done
  done
done

results=()
for object in "${objects[@]}"; do
  label="[$object]"
  [ "$object" = symbol ] && label="[symbol] (floor)"
  for mode in "${modes[@]}"; do
    t=$(printf '%s\n' ${times["$object/$mode"]} | median)
    echo "pd_bench: $label $mode: ${times["$object/$mode"]}-> $t ns/message" >&2
    results+=("$label"$'\t'"$mode"$'\t'"$t")
  done
done
printf '%s\n' "${results[@]}" >"$out"
