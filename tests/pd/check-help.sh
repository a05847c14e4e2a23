#!/usr/bin/env bash
# Clicks the live examples of the help patch in the real Pd, headless, and
# compares what they answer with the expected console.
#
# usage: check-help.sh PD PLUGIN_DIR WORK_DIR HELP_PATCH CLICKS EXPECTED
#
# Pd opens the help patch as it ships (its loadbangs set the templates).
# Then, through -send, every [numora] and every number box of every canvas
# gets a [print CANVAS.nK] or [print CANVAS.fK] on its outlet (K counts that
# kind in the canvas, in file order; the main canvas is "main"), and each
# line of CLICKS becomes a [receive] wired to one box's inlet and a message
# to it, in order: what a click on that box sends. A line of CLICKS is
#     LABEL CANVAS BOX [VALUE]
# separated by tabs: BOX is the box as the patch file writes it after its
# position ("msg symbol ff.8", "obj numora 16"), alone in its canvas, or
# with "#N" the Nth box that is that or begins with it and a space
# ("msg 255#2", "floatatom#2", "obj bng#3"); VALUE, sent instead
# of a bang, is what typing into a number box sends. Before each click the
# console shows "click: LABEL". The console is checked by run-patch.sh: any
# error that EXPECTED does not list fails the test.
set -u
if [ $# -ne 6 ]; then
    echo "usage: $0 PD PLUGIN_DIR WORK_DIR HELP_PATCH CLICKS EXPECTED" >&2
    exit 2
fi
pd=$1 plugin_dir=$2 work=$3 help=$4 clicks=$5 expected=$6
here=$(cd "$(dirname "$0")" && pwd)

# The messages for -send, from the patch and the clicks. A record of a patch
# file ends at a ";" that no backslash escapes, and may span lines.
send=$(awk -v clicks="$clicks" -v main="$(basename "$help")" '
    function fail(msg) { print "check-help: " msg > "/dev/stderr"; failed = 1; exit 1 }
    function record(r,    t, kind, text, name, n) {
        if (r ~ /^#N canvas /) {
            split(r, t, " ")
            depth++
            name = depth == 1 ? "main" : t[7]
            canvas[depth] = name
            count[name] = 0
            order[++ncanvas] = name
            if (depth > 1 && (name in seen)) fail("two canvases named " name)
            seen[name] = 1
            return
        }
        if (r !~ /^#X /) return
        split(r, t, " ")
        kind = t[2]
        if (kind == "connect" || kind == "coords" || kind == "f") return
        if (kind == "restore") {
            depth--
            if (depth < 1) fail("restore without a canvas")
        }
        name = canvas[depth]
        n = count[name]++
        # the box as written after its position, less its width
        text = r
        sub(/^#X [a-z]+ -?[0-9]+ -?[0-9]+ ?/, "", text)
        sub(/, f [0-9]+$/, "", text)
        box[name, n] = kind " " text
        if (kind == "obj" && text ~ /^numora( |$)/)
            probe[name, ++nprobe[name]] = n " n" ++nnumora[name]
        if (kind == "floatatom")
            probe[name, ++nprobe[name]] = n " f" ++nfloat[name]
    }
    {
        line = (pending == "" ? $0 : pending " " $0)
        if (line ~ /;$/ && line !~ /\\;$/) {
            sub(/;$/, "", line)
            record(line)
            pending = ""
        } else
            pending = line
    }
    function target(name) { return name == "main" ? "pd-" main : "pd-" name }
    function add(name, what,    n) {
        n = count[name]++
        printf "%s obj 0 0 %s;\n", target(name), what
        return n
    }
    END {
        if (failed) exit 1
        if (depth != 1) fail("unbalanced canvases")
        for (c = 1; c <= ncanvas; c++) {
            name = order[c]
            for (k = 1; k <= nprobe[name]; k++) {
                split(probe[name, k], p, " ")
                n = add(name, "print " name "." p[2])
                printf "%s connect %d 0 %d 0;\n", target(name), p[1], n
            }
        }
        mark = add("main", "print click")
        printf "%s connect %d 0 %d 0;\n", target("main"), add("main", "r numora-help-click"), mark
        nclick = 0
        while ((getline l < clicks) > 0) {
            if (l ~ /^#/ || l ~ /^[ \t]*$/) continue
            nf = split(l, f, "\t")
            if (nf < 3 || nf > 4) fail("bad line in clicks: " l)
            name = f[2]
            if (!(name in count)) fail("no canvas " name)
            want = f[3]
            nth = 0
            if (match(want, /#[0-9]+$/)) {
                nth = substr(want, RSTART + 1) + 0
                want = substr(want, 1, RSTART - 1)
            }
            found = -1
            seen_n = 0
            for (i = 0; (name, i) in box; i++) {
                b = box[name, i]
                if (b == want || nth && substr(b, 1, length(want) + 1) == want " ") {
                    if (++seen_n == (nth ? nth : 1)) found = i
                }
            }
            if (found < 0) fail("no box \"" f[3] "\" in " name)
            if (!nth && seen_n > 1) fail("box \"" f[3] "\" is not alone in " name)
            nclick++
            r = add(name, "r numora-help-click" nclick)
            printf "%s connect %d 0 %d 0;\n", target(name), r, found
            clickmsg[nclick] = sprintf("numora-help-click %s;\nnumora-help-click%d %s;\n",
                f[1], nclick, nf == 4 ? f[4] : "bang")
        }
        if (nclick == 0) fail("no clicks")
        for (i = 1; i <= nclick; i++) printf "%s", clickmsg[i]
        print "pd quit"
    }' "$help") || exit 1

exec bash "$here/run-patch.sh" "$pd" "$plugin_dir" "$work" "$help" "$expected" -send "$send"
