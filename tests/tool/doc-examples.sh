#!/usr/bin/env bash
# The documents' terminal examples, run as a reader would type them. In a
# code block (indented by four spaces, or fenced with ```), a line
# "$ COMMAND" is run by bash in the top folder of the source tree, with
# the numora-format of this build first on PATH, and everything it writes
# (standard output and standard error, as a terminal shows them) must be
# the lines that follow it, up to the next "$ " line, a blank line or the
# end of the block. A command whose output a document does not show is
# written without "$ ", and is not run here.
#
# usage: doc-examples.sh PATH-TO-numora-format SOURCE-DIR FILE.md...
#        (FILE.md relative to SOURCE-DIR)
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 PATH-TO-numora-format SOURCE-DIR FILE.md..." >&2
    exit 2
fi
fmt=$1 top=$2
shift 2
tool_dir=$(cd "$(dirname "$fmt")" && pwd)
[ "$(basename "$fmt")" = numora-format ] || { echo "$fmt is not named numora-format" >&2; exit 2; }
passed=0 failed=0

# Each example as records: "C<TAB>FILE:LINE<TAB>COMMAND", then one
# "O<TAB>LINE" per line of its expected output.
extract() {
    awk -v file="$1" '
        function flush() { cmd = 0 }
        /^ ? ? ?(```|~~~)/ { fenced = !fenced; flush(); next }
        {
            line = $0
            if (fenced) { indent = "" }
            else if (line ~ /^    /) { indent = "    " }
            else { flush(); next }
            body = substr(line, length(indent) + 1)
            if (body ~ /^\$ /) {
                printf "C\t%s:%d\t%s\n", file, NR, substr(body, 3); cmd = 1; next
            }
            if (body ~ /^[[:space:]]*$/) { flush(); next }
            if (cmd) printf "O\t%s\n", body
        }' "$top/$1"
}

run_example() {   # run_example WHERE COMMAND EXPECTED
    local where=$1 command=$2 want=$3 got
    got=$(cd "$top" && PATH="$tool_dir:$PATH" timeout 60 bash -c "$command" 2>&1 < /dev/null)
    if [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s: $ %s\nprints:\n%s\nthe document shows:\n%s\n\n' "$where" "$command" "$got" "$want"
    fi
}

for doc in "$@"; do
    [ -f "$top/$doc" ] || { echo "FAIL: no document $doc"; failed=$((failed + 1)); continue; }
    where="" command="" want="" examples=0
    while IFS=$'\t' read -r kind a b; do
        if [ "$kind" = C ]; then
            [ -n "$where" ] && run_example "$where" "$command" "$want"
            where=$a command=$b want="" examples=$((examples + 1))
        else
            want+="${want:+$'\n'}$a"
        fi
    done < <(extract "$doc")
    [ -n "$where" ] && run_example "$where" "$command" "$want"
    echo "$doc: $examples examples"
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ] && [ "$passed" -gt 0 ]
