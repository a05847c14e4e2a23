#!/usr/bin/env bash
# The main job: the real Pd, headless, loads the plug-in (numora.l_amd64 on
# x86-64) from the build and runs pd/numora-demo.pd, which prints one row per
# float with its text in several radixes; the plug-in from the folder given,
# or from the linux preset's build. Pd's console is aligned into a table here; any other line
# Pd prints (an error, a missing object) stops the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
plugin_dir=${1:-build/linux/src}
plugins=("$plugin_dir"/numora.l_*)
if [ ! -f "${plugins[0]}" ]; then
    echo "demo: no numora.l_* plug-in in $plugin_dir; run 'make demo'" >&2
    exit 1
fi
if ! command -v pd > /dev/null; then
    echo "demo: Pd is not installed; 'make deps' installs puredata-core" >&2
    exit 1
fi

console=$(timeout -k 5 30 pd -nogui -nosound -noprefs -nrt -batch -stderr -nostdpath \
    -path "$plugin_dir" -open pd/numora-demo.pd -send "pd quit" 2>&1 < /dev/null) || {
    echo "$console" >&2
    echo "demo: Pd failed or did not quit within 30 seconds" >&2
    exit 1
}
if [ "$(head -n 1 <<< "$console")" != "value 16 10 10/p3 2 8 36 64" ] \
        || grep -qvE '^-?(inf|nan|[0-9.e+-]+|value) ' <<< "$console"; then
    echo "$console" >&2
    echo "demo: unexpected lines on Pd's console" >&2
    exit 1
fi

echo "numora in Pd $(pd -version 2>&1 | sed -n 's/^Pd-\([^ ]*\).*/\1/p'), headless:" \
    "pd/numora-demo.pd, one [numora] object per column"
echo "(column: radix of the digits and of the exponent; 10/p3 = radix 10, precision 3)"
echo
awk '
    { rows[NR] = $0; for (i = 1; i <= NF; i++) if (length($i) > w[i]) w[i] = length($i) }
    END {
        for (r = 1; r <= NR; r++) {
            n = split(rows[r], f, " "); line = ""
            for (i = 1; i <= n; i++) {
                cell = (r == 1 && i == 1) ? "float" : f[i]
                line = line sprintf(i == 1 ? "%" w[i] "s" : "   %-" w[i] "s", cell)
            }
            sub(/ +$/, "", line); print "  " line
            if (r == 1) { rule = ""; for (i = 1; i <= n; i++) rule = rule (i == 1 ? "" : "   ") sprintf("%" w[i] "s", ""); gsub(/ /, "-", rule); print "  " rule }
        }
    }' <<< "$console"
echo
echo "Open pd/numora-help.pd in Pd's window for the live examples (see README.md)."
