#!/usr/bin/env bash
# Runs one patch in the real Pd, headless, and compares Pd's whole console
# with the expected lines. Any other line fails the test: an error, an object
# that could not be created, a missing or an extra output.
#
# usage: run-patch.sh PD PLUGIN_DIR WORK_DIR PATCH EXPECTED [PD_ARGS...]
#
# The patch and the files beside it that share its name (NAME.txt, ...) are
# copied into WORK_DIR, where Pd runs. NAME.hex, a list of 32-bit words in
# hexadecimal, becomes NAME.f32: the same words as raw little-endian float32,
# for [soundfiler] to read bit for bit. Lines of EXPECTED that start with "#"
# and blank lines are comments. An error a patch provokes on purpose is
# expected by its whole line, "error: ..." as Pd prints it; any other line
# that reports an error fails the test. With EXPECTED "-" the console is only checked
# for errors and left in WORK_DIR/console.txt for the caller. With NUMORA_PD_PRELOAD set, Pd runs with that
# library preloaded (the sanitizer runtime of a sanitized plug-in).
set -u
if [ $# -lt 5 ]; then
    echo "usage: $0 PD PLUGIN_DIR WORK_DIR PATCH EXPECTED [PD_ARGS...]" >&2
    exit 2
fi
pd=$1 plugin_dir=$2 work=$3 patch=$4 expected=$5
shift 5
name=$(basename "$patch" .pd)
src=$(dirname "$patch")

rm -rf "$work" && mkdir -p "$work" || exit 1
cp "$src/$name".* "$work/" || exit 1

# One word per line, "#" starts a comment; 3f800000 becomes 00 00 80 3f.
hex_to_f32() {
    local line word
    while read -r line; do
        word=${line%%#*}
        word=${word//[[:space:]]/}
        [ -z "$word" ] && continue
        if [[ ! $word =~ ^[0-9a-fA-F]{8}$ ]]; then
            echo "bad word '$word' in $1" >&2
            return 1
        fi
        printf "\\x${word:6:2}\\x${word:4:2}\\x${word:2:2}\\x${word:0:2}"
    done < "$1"
}
if [ -f "$src/$name.hex" ]; then
    hex_to_f32 "$src/$name.hex" > "$work/$name.f32" || exit 1
fi

launcher=()
if [ -n "${NUMORA_PD_PRELOAD:-}" ]; then
    launcher=(env "LD_PRELOAD=$NUMORA_PD_PRELOAD")
fi
console="$work/console.txt"
(cd "$work" && timeout -k 5 60 "${launcher[@]}" "$pd" -nogui -nosound -noprefs -nrt \
    -batch -stderr -nostdpath -path "$plugin_dir" -open "$name.pd" "$@") \
    > "$console" 2>&1 < /dev/null
rc=$?

status=0
if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    echo "FAIL: Pd did not quit within 60 seconds"
    status=1
elif [ $rc -ne 0 ]; then
    echo "FAIL: Pd exited with status $rc"
    status=1
fi
expected_errors="$work/expected-errors.txt"
: > "$expected_errors"
if [ "$expected" != "-" ]; then
    grep -e '^error: ' "$expected" > "$expected_errors"
fi
if grep -vxF -f "$expected_errors" "$console" \
        | grep -E "error|couldn't create|bad arguments|no method|warning|AddressSanitizer|runtime error"; then
    echo "FAIL: Pd's console reports the errors above"
    status=1
fi
if [ "$expected" != "-" ] && ! diff -u --label expected --label console <(grep -v -e '^#' -e '^$' "$expected") \
        "$console"; then
    echo "FAIL: Pd's console differs from $expected"
    status=1
fi
if [ $status -eq 0 ]; then
    if [ "$expected" = "-" ]; then
        echo "ok: $name ran with no error ($(wc -l < "$console") console lines)"
    else
        echo "ok: $name ($(wc -l < "$console") console lines as expected)"
    fi
fi
exit $status
