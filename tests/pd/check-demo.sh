#!/usr/bin/env bash
# The demo patch in the real Pd: every cell of its table must be the text
# that numora-format writes for the row's float under the column's settings
# (numora-format writes exactly what the object writes). The header names
# each column's radix, "R/pP" adding a precision.
#
# usage: check-demo.sh PD PLUGIN_DIR NUMORA_FORMAT DEMO_PATCH WORK_DIR
set -u
if [ $# -ne 5 ]; then
    echo "usage: $0 PD PLUGIN_DIR NUMORA_FORMAT DEMO_PATCH WORK_DIR" >&2
    exit 2
fi
pd=$1 plugin_dir=$2 format=$3 patch=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/run-patch.sh" "$pd" "$plugin_dir" "$work" "$patch" - -send "pd quit" || exit 1

status=0
rows=0
{
    read -r -a header
    if [ "${header[0]:-}" != "value" ] || [ ${#header[@]} -lt 2 ]; then
        echo "FAIL: the first line is not the table header: ${header[*]:-}"
        exit 1
    fi
    while read -r -a cells; do
        rows=$((rows + 1))
        if [ ${#cells[@]} -ne ${#header[@]} ]; then
            echo "FAIL: row '${cells[*]}' has ${#cells[@]} cells, not ${#header[@]}"
            status=1
            continue
        fi
        for ((i = 1; i < ${#header[@]}; i++)); do
            column=${header[$i]}
            radix=${column%%/*} precision=6
            [[ $column == */p* ]] && precision=${column##*/p}
            want=$("$format" --radix "$radix" --ebase "$radix" --precision "$precision" \
                -- "${cells[0]}")
            if [ "$want" != "${cells[$i]}" ]; then
                echo "FAIL: ${cells[0]} in column $column: Pd gave '${cells[$i]}'," \
                    "numora-format '$want'"
                status=1
            fi
        done
    done
} < "$work/console.txt"
[ $rows -gt 0 ] || { echo "FAIL: the table has no rows"; status=1; }
[ $status -eq 0 ] && echo "ok: $rows rows of the demo table match numora-format"
exit $status
