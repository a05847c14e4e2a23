#!/usr/bin/env bash
# make bench: the formatter's benchmark and the Pd-level benchmark, then one
# table of both with the targets, and the stripped size of every plug-in
# built beside BUILD (bench/sizes.sh). BUILD (default build/linux) is the
# build folder of the linux preset; the figures and the plot land in
# BUILD/bench. Arguments go to numora_bench (--numora_quick for a smoke run).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/linux}
out="$build/bench"
mkdir -p "$out"

echo "numora benchmarks on $(nproc) cores: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo "Pd level: $(pd -version 2>&1 | head -1)"
bash bench/pd_bench.sh "$build/src" "$out/pd.tsv"
echo "formatter level (Google Benchmark, medians of 9 repetitions, randomly interleaved)"
"$out/numora_bench" --numora_pd="$out/pd.tsv" --numora_csv="$out/results.csv" "$@"
bash bench/sizes.sh "$(dirname "$build")"
if command -v python3 >/dev/null; then
  python3 bench/plot.py "$out/results.csv" "$out/cost-per-radix.svg"
fi
