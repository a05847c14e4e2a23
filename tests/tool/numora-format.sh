#!/usr/bin/env bash
# numora-format's interface: settings read as the object reads them, value
# syntaxes, standard input, and the errors with their exit statuses.
# usage: numora-format.sh PATH-TO-numora-format
set -u
fmt=$1
passed=0 failed=0

check() {   # check NAME EXPECTED-STATUS EXPECTED-STDOUT -- ARGS...
  local name=$1 want_status=$2 want_out=$3
  shift 4
  local out status
  out=$("$fmt" "$@" 2>/dev/null)
  status=$?
  if [ "$status" = "$want_status" ] && [ "$out" = "$want_out" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s (want %s), output:\n%s\nwanted:\n%s\n' "$name" "$status" "$want_status" "$out" "$want_out"
  fi
}

check_stderr() {   # check_stderr NAME PATTERN -- ARGS...: stderr names the culprit
  local name=$1 pattern=$2
  shift 3
  if "$fmt" "$@" 2>&1 >/dev/null </dev/null | grep -q -- "$pattern"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: stderr lacks %s\n' "$name" "$pattern"
  fi
}

nl=$'\n'
check "long integer part"     0 "1000000015047466219876688855040" -- --radix 10 --precision 40 1e30
check "smallest subnormal"    0 "1e-10010101"     -- --radix 2 --ebase 2 bits:00000001
check "windows exponent"      0 "1e+006"          -- --style windows --radix 10 1e6
check "linux exponent"        0 "1e+06"           -- --style linux --radix 10 1e6
check "odd radix half"        0 "1e+01"           -- --radix 3 --ebase 3 --precision 1 4
check "defaults"              0 "ff.8${nl}5.f5e1e+06" -- 255.5 1e8
check "radix truncated"       0 "101"             -- --radix 2.7 5
# --base is [numora X] and "be": both radixes; --radix is "b": digits only;
# later options override earlier ones, as later messages do.
check "base sets both radixes" 0 "1.1001e+110"    -- --base 2 100
check "radix sets digits only" 0 "1.1001e+06"     -- --radix 2 100
check "ebase after base"      0 "1.1001e+06"      -- --base 2 --ebase 16 100
check "base after ebase"      0 "1.1001e+110"     -- --ebase 16 --base 2 100
check "base 2.7"              0 "1.1001e+110"     -- --base 2.7 100
check "precision 1e10 is 6"   0 "1.23457e+06"     -- --radix 10 --precision 1e10 1234567
check "ebase clamped"         0 "5.f5e1e+110"     -- --ebase -3 1e8
check "hex literal"           0 "0.2"             -- 0x1p-3
check "negative zero linux"   0 "0"               -- --style linux -0
check "negative zero windows" 0 "-0"              -- --style windows -- -0
check "non-finite"            0 "1.#INF${nl}-1.#INF${nl}1.#INF${nl}-1.#INF${nl}-1.#INF" -- inf -inf nan -nan bits:ffc00001
check "upward"                0 "0.301"           -- --rounding upward --radix 10 --precision 3 0.3
check "downward"              0 "-1.01"           -- --rounding downward --radix 10 --precision 3 -1.001
check "toward zero"           0 "999"             -- --rounding towardzero --radix 10 --precision 3 999.7
# 0.7 parsed upward would be 0.700000048; parsed to nearest it is 0.699999988.
check "values parsed to nearest under any direction" 0 "0.699999989" -- --rounding upward --radix 10 --precision 9 0.7
check "bad value, rest converted" 1 "1${nl}2"     -- --radix 10 1 zz 2
check "bad bit pattern"       1 ""                -- bits:123456789
check "unknown option"        2 ""                -- --bass 10 1
check "option without value"  2 ""                -- --radix
check "bad style"             2 ""                -- --style mac 1
check "bad rounding"          2 ""                -- --rounding up 1
check "setting not a number"  2 ""                -- --precision six 1
check "help"                  0 "$("$fmt" --help)" -- --help
# Templates: the layouts, a template's precision as --precision, bad ones.
check "format hex byte"       0 "0f"              -- --radix 16 --format %02g 15
check "format two places"     0 "0.50"            -- --radix 10 --format %.2f 0.5
check "format bit mask"       0 "00101100"        -- --radix 2 --format %08.0f 44
check "format text around"    0 "track007"        -- --radix 10 --format track%03g 7
check "format exponential"    0 "+1.235e+05"      -- --radix 10 --format %+.3e 123456
check "format precision set"  0 "3.142"           -- --radix 10 --precision 2 --format %.3f 3.14159
check "later precision wins"  0 "3.14"            -- --radix 10 --format %.3f --precision 2 3.14159
check "format keeps precision" 0 "3.1"            -- --radix 10 --precision 1 --format %f 3.14159
check "format non-finite"     0 "  +1.#INF"       -- --format %+9.2f inf
check "format %d refused"     2 ""                -- --format %d 1
check "format two conversions" 2 ""               -- --format %g%e 1
check_stderr "bad template named"            "bad template: '%lf'" -- --format %lf 1
check_stderr "bad template shows the usage"  "usage: numora-format" -- --format %G 1
check_stderr "bad value named with position" "'zz' (argument 4)" -- --radix 10 1 zz 2
check_stderr "unknown option named"          "'--bass'"          -- --bass 10 1

# Standard input: whitespace-separated, bad tokens reported by line and token.
out=$(printf '1 2\n\t3.5   zz\n-0 1e6' | "$fmt" --radix 10 2>/tmp/numora-format-err.$$)
status=$?
err=$(cat /tmp/numora-format-err.$$); rm -f /tmp/numora-format-err.$$
if [ "$status" = 1 ] && [ "$out" = "1${nl}2${nl}3.5${nl}0${nl}1e+06" ] && [[ $err == *"'zz' (line 2, token 4)"* ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL standard input: status %s\n%s\n%s\n' "$status" "$out" "$err"
fi

# A large input arrives whole, and matches the same values given as arguments.
seq 1 7 70000 | sed 's/$/.25/' > /tmp/numora-format-in.$$
a=$("$fmt" --radix 7 --precision 9 < /tmp/numora-format-in.$$ | md5sum)
b=$(xargs "$fmt" --radix 7 --precision 9 < /tmp/numora-format-in.$$ | md5sum)
lines=$("$fmt" < /tmp/numora-format-in.$$ | wc -l)
rm -f /tmp/numora-format-in.$$
if [ "$a" = "$b" ] && [ "$lines" = 10000 ]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL large standard input: %s lines\n' "$lines"
fi

# Failures are never reported as success: a write error (a full device, a
# closed standard output) and a read error (standard input a directory)
# give status 3 and a message, whatever the values.
io_check() {   # io_check NAME PATTERN COMMAND...: status 3, stderr matches
  local name=$1 pattern=$2 err status
  shift 2
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  if [ "$status" = 3 ] && [[ $err == *"$pattern"* ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); printf 'FAIL %s: status %s, stderr %s\n' "$name" "$status" "$err"
  fi
}
full_arg()   { "$fmt" 1 >/dev/full; }
full_stdin() { seq 1 100000 | "$fmt" >/dev/full; }
full_help()  { "$fmt" --help >/dev/full; }
closed_out() { "$fmt" 1 >&-; }
dir_stdin()  { "$fmt" < /; }
if [ -w /dev/full ]; then
  io_check "argument into a full device" "write error" full_arg
  io_check "standard input into a full device" "write error" full_stdin
  io_check "help into a full device" "write error" full_help
fi
io_check "closed standard output" "write error" closed_out
io_check "standard input a directory" "read error" dir_stdin

# A NUL byte makes its token a bad value instead of ending it early.
out=$(printf '1\0002\n3' | "$fmt" --radix 10 2>/tmp/numora-format-err.$$)
status=$?
err=$(cat /tmp/numora-format-err.$$); rm -f /tmp/numora-format-err.$$
if [ "$status" = 1 ] && [ "$out" = "3" ] && [[ $err == *"'1\\02' (line 1, token 1)"* ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL NUL byte: status %s, output %s, stderr %s\n' "$status" "$out" "$err"
fi

# A value has no length limit on standard input, as it has none as an
# argument: 300 and 100000 characters.
for n in 300 100000; do
  long="1.$(head -c "$n" /dev/zero | tr '\0' 0)5"
  a=$("$fmt" --radix 10 --precision 9 "$long")
  b=$(printf '%s\n' "$long" | "$fmt" --radix 10 --precision 9)
  if [ "$a" = "1" ] && [ "$b" = "$a" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); printf 'FAIL value of %s characters: %s and %s\n' "$n" "$a" "$b"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
