#!/usr/bin/env bash
# Runs every benchmark program of a build; results are printed and kept under
# bench/results/<host>/ for the record.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/bench/results/$(hostname)"
mkdir -p "$out"
export MESA_GLES_VERSION_OVERRIDE=2.0 LP_NUM_THREADS=8
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_counters_tabular=true | tee "$out/$name.txt"
done
