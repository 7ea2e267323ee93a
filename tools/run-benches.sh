#!/usr/bin/env bash
# Runs every benchmark program of a build in interleaved rounds and keeps the
# summaries under bench/results/<host>/. A program bench_<Name> with a
# reference twin bench_<Name>_ref (the references on the system allocator)
# runs in turn with it, the order swapped every round; within a program the
# benchmarks run in random order, each after an untimed warm-up (in
# registration order for the programs in `ordered`, whose later benchmarks
# change the process: FileReadBench mounts its archive for good). glibc's
# moving malloc thresholds are fixed so that neither side page-faults on
# every iteration depending on what ran before it.
# Usage: tools/run-benches.sh <build folder> [rounds (5)] [program filter regex]
set -euo pipefail
build=${1:?build folder}
rounds=${2:-5}
filter=${3:-.}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/bench/results/$(hostname)"
mkdir -p "$out"
export MESA_GLES_VERSION_OVERRIDE=2.0 LP_NUM_THREADS=8
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864
ordered=" bench_FileReadBench "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  [[ -x "$b" && "$b" != *_ref ]] || continue
  name=$(basename "$b")
  [[ "$name" =~ $filter ]] || continue
  family=${name#bench_}
  sides=("$b")
  [[ -x "${b}_ref" ]] && sides+=("${b}_ref")
  echo "== $name (${#sides[@]} program(s), $rounds rounds)"
  files=()
  for ((r = 1; r <= rounds; ++r)); do
    order=("${sides[@]}")
    if ((r % 2 == 0 && ${#sides[@]} == 2)); then order=("${sides[1]}" "${sides[0]}"); fi
    interleave=true
    [[ "$ordered" == *" $name "* ]] && interleave=false
    for p in "${order[@]}"; do
      f="$work/$(basename "$p").$r.json"
      "$p" --benchmark_min_warmup_time=0.05 --benchmark_enable_random_interleaving=$interleave \
        --benchmark_out="$f" --benchmark_out_format=json >/dev/null 2>"$work/stderr" ||
        { echo "   $(basename "$p") failed in round $r:"; tail -3 "$work/stderr"; }
      [[ -s "$f" ]] && files+=("$f")
    done
  done
  python3 "$root/tools/bench-summary.py" "$root/bench/goals.txt" "$family" "${files[@]}" | tee "$out/$name.txt"
done
