#!/usr/bin/env bash
# numora-format's interface: settings read as the object reads them, value
# syntaxes, standard input, and the errors with their exit statuses and
# messages.
# usage: numora-format.sh PATH-TO-numora-format PATH-TO-VERSION-FILE
set -u
fmt=$1
version_file=$2
passed=0 failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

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
# Doubles (--double): each value read by strtod or as 64 bits, written as a
# double. 0.1 is 0x1.999999999999ap-4 (printf %a), 14 hex digits, which
# precision 6 rounds up; 2^24 + 1 is 0x1000001; 2^-1074 is 4.94066e-324
# (printf %.6g) and its radix 2 exponent is 1074 = 10000110010.
check "double 0.1 radix 16"   0 "0.19999a"        -- --double --base 16 0.1
check "double 0.1 17 digits"  0 "0.1999999999999a" -- --double --base 16 --precision 17 0.1
check "double 2^24+1"         0 "1e+06"           -- --double --base 16 16777217
check "double subnormal"      0 "4.94066e-324"    -- --double --base 10 5e-324
check "double bits"           0 "1.79769e+308${nl}1e-10000110010" -- --double --base 10 bits:7fefffffffffffff --base 2 bits:0000000000000001
check "double template"       0 "x=1.00000e+300;" -- --double --base 10 --format 'x=%.5e;' 1e300
check "double non-finite"     0 "1.#INF${nl}-1.#INF" -- --double inf bits:fff8000000000000
check "double bad bits"       1 ""                -- --double bits:12345678901234567
check "float after double bits" 1 ""              -- bits:7fefffffffffffff
# %r of doubles: the shortest digits (0.1 is "0.1" in radix 10 and its 14
# hex digits in radix 16; 1e308's 48 significant bits, from
# float.hex(1e308) = 0x1.1ccf385ebc8a0p+1023; 5e-324 is "5e-324", as
# repr() has it).
check "double %r radix 16"    0 "0.1999999999999a" -- --double --base 16 --format %r 0.1
check "double %r radix 10"    0 "0.1${nl}5e-324"   -- --double --base 10 --format %r 0.1 5e-324
check "double %r radix 2"     0 "1.00011100110011110011100001011110101111001000101e+1111111111" -- --double --base 2 --format %r 1e308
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

# Standard input: whitespace-separated, bad words reported by line and
# their place in the line.
out=$(printf '1 2\n\t3.5   zz\n-0 1e6' | "$fmt" --radix 10 2>"$tmp/err")
status=$?
err=$(cat "$tmp/err")
if [ "$status" = 1 ] && [ "$out" = "1${nl}2${nl}3.5${nl}0${nl}1e+06" ] && [[ $err == *"'zz' (line 2, word 2)"* ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL standard input: status %s\n%s\n%s\n' "$status" "$out" "$err"
fi

# A large input arrives whole, and matches the same values given as arguments.
seq 1 7 70000 | sed 's/$/.25/' > "$tmp/in"
a=$("$fmt" --radix 7 --precision 9 < "$tmp/in" | md5sum)
b=$(xargs "$fmt" --radix 7 --precision 9 < "$tmp/in" | md5sum)
lines=$("$fmt" < "$tmp/in" | wc -l)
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

# A NUL byte makes its word a bad value instead of ending it early, and the
# message shows it as \x00.
out=$(printf '1\0002\n3' | "$fmt" --radix 10 2>"$tmp/err")
status=$?
err=$(cat "$tmp/err")
if [ "$status" = 1 ] && [ "$out" = "3" ] && [[ $err == *"'1\\x002' (line 1, word 1)"* ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL NUL byte: status %s, output %s, stderr %s\n' "$status" "$out" "$err"
fi

# A long value converts the same on standard input as an argument: 300 and
# 100000 characters, under the word limit of standard input.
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

# The messages: check_err NAME STATUS STDOUT STDERR-PART -- ARGS... checks
# the status, the whole standard output and that standard error holds
# STDERR-PART (or is empty when STDERR-PART is empty).
check_err() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 5
  local out status err
  out=$("$fmt" "$@" 2>"$tmp/err" </dev/null)
  status=$?
  err=$(cat "$tmp/err")
  if [ "$status" = "$want_status" ] && [ "$out" = "$want_out" ] \
     && { [ -z "$want_err" ] && [ -z "$err" ] || [ -n "$want_err" ] && [[ $err == *"$want_err"* ]]; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s (want %s), output:\n%s\nwanted:\n%s\nstderr:\n%s\nwanted a part:\n%s\n' \
      "$name" "$status" "$want_status" "$out" "$want_out" "$err" "$want_err"
  fi
}

# --help, -h and --version: their text on standard output, status 0,
# wherever they stand before "--", nothing converted.
usage=$("$fmt" --help)
version=$(head -n 1 "$version_file")
if [[ $usage == "usage: numora-format "* ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL --help writes the usage: %s\n' "$usage"
fi
check_err "-h"                         0 "$usage" "" -- -h
check_err "help after values"          0 "$usage" "" -- --radix 10 1 2 --help
check_err "help after a bad option"    0 "$usage" "" -- --bogus 1 -h
check_err "version"                    0 "numora-format $version" "" -- --version
check_err "version after values"       0 "numora-format $version" "" -- --radix 10 1 --version
check_err "help after -- is a value"   1 "" "bad value '--help' (argument 2)" -- -- --help
check_err "help as an option's value"  2 "" "bad template: '--help' (argument 2): no conversion" -- --format --help 1
# An unknown option is one wherever it stands; a bad option anywhere
# converts nothing.
check_err "unknown option first"       2 "" "unknown option '--bass' (argument 1)" -- --bass 10 1
check_err "unknown option last"        2 "" "unknown option '--bogus' (argument 3)" -- --radix 10 --bogus
check_err "unknown option after values" 2 "" "unknown option '--bogus' (argument 3)" -- 1 2 --bogus 3
check_err "near --version"             2 "" "unknown option '--versions' (argument 1)" -- --versions
check_err "option needs a value"       2 "" "option needs a value: '--radix' (argument 1)" -- --radix
check_err "bad setting after values"   2 "" "not a number: 'six' (argument 3)" -- 1 --precision six 1
# Options after values apply to the values after them, in order; a value
# that looks like an option is a value.
check_err "options after values"       0 "1e+1000${nl}11111111" "" -- --base 2 255 --precision 8 255
check_err "options between values"     0 "0.5${nl}0.50${nl}0.10" "" -- --radix 10 0.5 --format %.2f 0.5 --radix 2 0.5
check_err "values like options"        0 "-1${nl}-1.#INF${nl}-2${nl}-0.5" "" -- --radix 10 -1 -inf -0x1p1 --precision 3 -.5

# A refused template is told why: template_reason TEMPLATE REASON.
template_reason() {
  check_err "template $1" 2 "" "bad template: '$1' (argument 2): $2" -- --format "$1" 1
}
template_reason %d            "'d' is not a conversion numora writes"
template_reason %G            "'G' is not a conversion numora writes"
template_reason %5.2x         "'x' is not a conversion numora writes"
template_reason %lf           "'l' is a length modifier"
template_reason %hhg          "'h' is a length modifier"
template_reason %Le           "'L' is a length modifier"
template_reason abc           "no conversion"
template_reason "100%% sure"  "no conversion"
template_reason %g%e          "a second conversion at byte 3"
template_reason "%g or %5.1f" "a second conversion at byte 7"
template_reason %.3r          "%r takes no precision"
template_reason %-08.r        "%r takes no precision"
template_reason %#r           "%r takes no '#'"
template_reason "100%"        "the '%' at byte 4 starts no conversion: the template ends"
template_reason "%*g"         "the '%' at byte 1 starts no conversion: '*' follows"
template_reason "%-5"         "the '%' at byte 1 starts no conversion: the template ends"
# The text limit counts bytes, "%%" as two: 200 is a template, 201 is not.
x200=$(printf 'x%.0s' $(seq 200))
pct100=$(printf '%%%%%.0s' $(seq 100))
check_err "200 bytes of text"          0 "${x200}1" "" -- --radix 10 --format "${x200}%g" 1
check_err "200 bytes with %%"          0 "$(printf '%%%.0s' $(seq 100))1" "" -- --radix 10 --format "${pct100}%g" 1
check_err "201 bytes of text"          2 "" "(argument 2): more than 200 bytes of text besides the conversion" -- --format "${x200}%gx" 1
check_err "201 bytes with %%"          2 "" "(argument 2): more than 200 bytes of text besides the conversion" -- --format "x${pct100}%g" 1

# Echoed text: cut after 200 bytes (not inside a UTF-8 character) and
# marked "...", control bytes as \xHH and a backslash doubled.
x199=$(printf 'x%.0s' $(seq 199))
check_err "value cut"                  1 "" "bad value '${x200}...' (argument 1)" -- "${x200}xxxxx"
check_err "value of 200 bytes uncut"   1 "" "bad value '${x200}' (argument 1)" -- "${x200}"
check_err "cut before a character"     1 "" "bad value '${x199}...' (argument 1)" -- "${x199}é"
check_err "control bytes escaped"      1 "" "bad value 'a\\x01b\\x1b\\\\c\\x7fd\\x0a' (argument 1)" -- $'a\x01b\x1b\\c\x7fd\n'
check_err "option value cut"           2 "" "not a number: '${x200}...' (argument 2)" -- --precision "${x200}x" 1
check_err "template escaped"           2 "" "bad template: '%g\\x09%' (argument 2)" -- --format $'%g\t%' 1

# Reading (--read) and the shortest text (%r).
check "read hexadecimal point"  0 "255.5"       -- --read --base 16 ff.8
check "read capitals"           0 "255"         -- --read --base 16 FF
check "read radix 3"            0 "0.33333334"  -- --read --base 3 0.1
check "read binary exponent"    0 "96"          -- --read --base 2 1.1e+110
check "read overflow"           0 "1.#INF"      -- --read --base 10 1e+39
check "read downward"           0 "0.099999994" -- --rounding downward --read --base 10 0.1
check "read after a value"      0 "ff.8${nl}255.5" -- 255.5 --read ff.8
check_err "read bad text"       1 "" "bad value 'xyz' (argument 4): not a number in radix 16" -- --read --base 16 xyz
check_err "read names the exponent radix" 1 "" "not a number in radix 16 with exponent radix 10" -- --read --ebase 10 1.2.3
# The exponent without its sign where "e" is no digit; a digit from radix 15.
check "read unsigned exponent"  0 "100000"      -- --read --base 10 1e5
check "read e as a digit"       0 "485"         -- --read --base 16 1e5
# --double --read: the nearest double, its shortest radix-10 text.
check "read double hexadecimal" 0 "0.1"         -- --double --read --base 16 0.1999999999999a
check "read double tie to even" 0 "9007199254740992" -- --double --read --base 10 9007199254740993
check "read double downward"    0 "0.09999999999999999" -- --rounding downward --double --read --base 10 0.1
check "read double overflow"    0 "1.#INF${nl}1.7976931348623157e+308" -- --double --read --base 10 1e400 --rounding towardzero 1e400
check_err "read double bad text" 1 "" "bad value '1e' (argument 5): not a number in radix 10" -- --double --read --base 10 1e
check "shortest 0.1"            0 "0.1"         -- --base 10 --format %r 0.1
check "shortest 1/3"            0 "0.33333334"  -- --base 10 --format %r 0.33333334
check "shortest 2^24"           0 "16777216"    -- --base 10 --format %r 16777216
check "shortest 1e9"            0 "1e+09"       -- --base 10 --format %r 1e9
check "shortest 100"            0 "100"         -- --base 10 --format %r 100
check "shortest radix 16"       0 "0.199999a"   -- --base 16 --format %r 0.1
check "shortest radix 36"       0 "0.c"         -- --base 36 --format %r 0.33333334
check "shortest radix 2"        0 "0.000110011001100110011001101" -- --base 2 --format %r 0.1
check_err "%r with a precision" 2 "" "bad template: '%.3r' (argument 2): %r takes no precision" -- --format %.3r 1

# check_stdin NAME STATUS STDOUT STDERR-PART ARGS... < input
check_stdin() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  local out status err
  out=$("$fmt" "$@" 2>"$tmp/err")
  status=$?
  err=$(cat "$tmp/err")
  if [ "$status" = "$want_status" ] && [ "$out" = "$want_out" ] && [[ $err == *"$want_err"* ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s (want %s), output:\n%s\nwanted:\n%s\nstderr:\n%s\n' \
      "$name" "$status" "$want_status" "$out" "$want_out" "$err"
  fi
}
# Lines count from 1 at each newline (blank lines too), words from 1 in
# each line; a carriage return is whitespace.
printf '1\n\n  2 x\r\n3\t4 y\n' > "$tmp/in"
check_stdin "line and word" 1 "1${nl}2${nl}3${nl}4" "'x' (line 3, word 2)" --radix 10 < "$tmp/in"
check_stdin "line and word, again" 1 "1${nl}2${nl}3${nl}4" "'y' (line 4, word 3)" --radix 10 < "$tmp/in"
printf 'ff.8\n1 xyz\n' > "$tmp/in"
check_stdin "read on standard input" 1 "255.5${nl}1" "'xyz' (line 2, word 2): not a number in radix 16" --read < "$tmp/in"

# The word limit of standard input, 1048576 bytes: a word of that length
# converts; one byte more is a bad value that ends the input.
word_of() {   # word_of N: "1." and zeros, N bytes
  printf '1.'; head -c $(($1 - 2)) /dev/zero | tr '\0' 0
}
{ word_of 1048576; printf ' 2\n'; } > "$tmp/in"
check_stdin "word of 1 MiB" 0 "1${nl}2" "" --radix 10 < "$tmp/in"
{ printf '3 '; word_of 1048577; printf ' 2\n'; } > "$tmp/in"
check_stdin "word over 1 MiB" 1 "3" "(line 1, word 2): longer than 1048576 bytes; the rest of standard input is not read" --radix 10 < "$tmp/in"

# Input with no whitespace is refused in constant memory: /dev/zero gives
# status 1 and the message, at well under 100 MB of memory. GNU time
# measures the peak; without it an address-space limit bounds it (not
# under the sanitizers, which reserve terabytes of address space).
# The timeout only ends a run that would never end.
if /usr/bin/time -f %M -o "$tmp/rss" true 2>/dev/null; then
  timeout 120 /usr/bin/time -f %M -o "$tmp/rss" "$fmt" < /dev/zero 2>"$tmp/err" >/dev/null
  status=$?
  rss=$(tail -n 1 "$tmp/rss")
  limit="peak $rss KB"
elif ! ldd "$fmt" 2>/dev/null | grep -q 'lib[at]san'; then
  (ulimit -v 102400; exec timeout 120 "$fmt" < /dev/zero 2>"$tmp/err" >/dev/null)
  status=$?
  rss=0
  limit="address space 100 MiB"
else
  status=skip
fi
if [ "$status" = skip ]; then
  echo "SKIP /dev/zero memory bound: neither GNU time nor an address-space limit here"
elif [ "$status" = 1 ] && [ "$rss" -lt 100000 ] && grep -q "longer than 1048576 bytes" "$tmp/err"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); printf 'FAIL /dev/zero: status %s, %s, stderr %s\n' "$status" "$limit" "$(head -c 300 "$tmp/err")"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
