#!/usr/bin/env python3
"""Cost per radix beside snprintf, as an SVG drawn by hand (no libraries).

    python3 bench/plot.py RESULTS.csv OUT.svg

RESULTS.csv is what numora_bench writes with --numora_csv: "name,ns" lines,
medians in ns per conversion. The plot shows numora on typical floats at
precision 6 for every radix 2..64, with snprintf("%.6g"), half of it (the
target), std::to_chars and mpfr_get_str in bases 16 and 62 on the same set,
and a quarter of the base-62 figure over radixes 58 to 64 (the target of
radixes 62 to 64).
"""
import csv
import sys

W, H = 760, 420
LEFT, RIGHT, TOP, BOTTOM = 60, 170, 30, 50


def read(path):
    with open(path, newline="") as f:
        return {row["name"]: float(row["ns"]) for row in csv.DictReader(f)}


def main(src, dst):
    t = read(src)
    numora = {r: t[f"numora/typical/p6/r{r}"] for r in range(2, 65) if f"numora/typical/p6/r{r}" in t}
    snp = t["snprintf/typical/p6"]
    lines = [
        (snp, "snprintf %.6g", "#c03030", ""),
        (snp / 2, "0.5 x snprintf", "#c03030", "6,4"),
        (t["to_chars/typical/p6"], "std::to_chars", "#2a8a2a", ""),
    ]
    points = [(16, t["mpfr/typical/p6/b16"], "mpfr base 16"), (62, t["mpfr/typical/p6/b62"], "mpfr base 62")]

    top = max([snp] + list(numora.values()) + [p[1] for p in points]) * 1.1
    step = next(s for s in (10, 20, 25, 50, 100, 200, 250, 500, 1000) if top / s <= 8)
    top = step * (int(top / step) + 1)

    def x(r):
        return LEFT + (r - 2) / 62 * (W - LEFT - RIGHT)

    def y(v):
        return TOP + (1 - v / top) * (H - TOP - BOTTOM)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{W}" height="{H}" fill="white"/>',
           f'<text x="{LEFT}" y="18" font-size="14">ns per conversion, typical floats, '
           f'precision 6 (medians)</text>']
    for v in range(0, int(top) + 1, step):
        out.append(f'<line x1="{LEFT}" y1="{y(v):.1f}" x2="{W - RIGHT}" y2="{y(v):.1f}" stroke="#e4e4e4"/>')
        out.append(f'<text x="{LEFT - 6}" y="{y(v) + 4:.1f}" text-anchor="end">{v}</text>')
    for r in (2, 8, 10, 16, 24, 32, 36, 40, 48, 56, 62, 64):
        out.append(f'<line x1="{x(r):.1f}" y1="{H - BOTTOM}" x2="{x(r):.1f}" y2="{H - BOTTOM + 4}" stroke="black"/>')
        out.append(f'<text x="{x(r):.1f}" y="{H - BOTTOM + 18}" text-anchor="middle">{r}</text>')
    out.append(f'<text x="{(LEFT + W - RIGHT) / 2}" y="{H - 10}" text-anchor="middle">radix</text>')
    out.append(f'<polyline fill="none" stroke="black" points="{LEFT},{TOP} {LEFT},{H - BOTTOM} '
               f'{W - RIGHT},{H - BOTTOM}"/>')

    for v, label, colour, dash in lines:
        out.append(f'<line x1="{LEFT}" y1="{y(v):.1f}" x2="{W - RIGHT}" y2="{y(v):.1f}" stroke="{colour}" '
                   f'stroke-width="1.5" stroke-dasharray="{dash}"/>')
        out.append(f'<text x="{W - RIGHT + 6}" y="{y(v) + 4:.1f}" fill="{colour}">{label} {v:.0f}</text>')
    pts = " ".join(f"{x(r):.1f},{y(v):.1f}" for r, v in sorted(numora.items()))
    out.append(f'<polyline fill="none" stroke="#404040" stroke-width="1.5" points="{pts}"/>')
    for r, v in numora.items():
        out.append(f'<circle cx="{x(r):.1f}" cy="{y(v):.1f}" r="2.5" fill="#404040"/>')
    quarter = t["mpfr/typical/p6/b62"] / 4
    out.append(f'<line x1="{x(58):.1f}" y1="{y(quarter):.1f}" x2="{x(64):.1f}" y2="{y(quarter):.1f}" '
               f'stroke="#2060c0" stroke-width="1.5" stroke-dasharray="4,3"/>')
    out.append(f'<text x="{x(58) - 4:.1f}" y="{y(quarter) - 6:.1f}" text-anchor="end" fill="#2060c0" '
               f'stroke="white" stroke-width="4" paint-order="stroke">0.25 x mpfr base 62 {quarter:.0f}</text>')
    for r, v, label in points:
        out.append(f'<rect x="{x(r) - 4:.1f}" y="{y(v) - 4:.1f}" width="8" height="8" fill="#2060c0"/>')
        out.append(f'<text x="{x(r):.1f}" y="{y(v) - 9:.1f}" text-anchor="middle" fill="#2060c0" '
                   f'stroke="white" stroke-width="4" paint-order="stroke">{label} {v:.0f}</text>')
    out.append(f'<line x1="{W - RIGHT + 6}" y1="{TOP + 6}" x2="{W - RIGHT + 26}" y2="{TOP + 6}" '
               f'stroke="#404040" stroke-width="1.5"/>')
    out.append(f'<text x="{W - RIGHT + 30}" y="{TOP + 10}" fill="#404040">numora, per radix</text>')
    out.append("</svg>")
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
