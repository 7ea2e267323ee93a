#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build in two passes: the normal one
# (libFuzzer's input sizes) and a long-input pass (-max_len=1048576 from the
# first input on, -len_control=0; seeded also with the large seeds of
# tools/fuzz/large-seeds.py). At most FUZZ_JOBS
# targets run at once, under nice -n 19. Each target's corpus grows in a copy
# under the build folder (fuzz/corpus stays as committed); crashes, leaks and
# timeouts land in <build>/findings/<Name>/, one log per run in <build>/logs/.
#   FUZZ_SECONDS       seconds of the normal pass per target (default 60)
#   FUZZ_LONG_SECONDS  seconds of the long-input pass per target (default 600)
#   FUZZ_JOBS          targets at a time (default 5)
#   FUZZ_TARGETS       names to run (default: all)
set -euo pipefail
build=${1:?fuzz build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
short=${FUZZ_SECONDS:-60}
long=${FUZZ_LONG_SECONDS:-600}
jobs=${FUZZ_JOBS:-5}
build=$(cd "$build" && pwd)
mkdir -p "$build/logs" "$build/findings" "$build/work-corpus"
python3 "$root/tools/fuzz/large-seeds.py" "$root/fuzz/corpus" "$build/large-seeds"

names=${FUZZ_TARGETS:-$(cd "$root/fuzz/corpus" && ls)}
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"

run() {  # name pass seconds max_len
  local name=$1 pass=$2 seconds=$3 maxlen=$4
  local exe="$build/fuzz/fuzz_${name}Fuzz" corpus="$build/work-corpus/$name"
  local found="$build/findings/$name"
  mkdir -p "$corpus" "$found"
  cp -n "$root/fuzz/corpus/$name"/* "$corpus/" 2>/dev/null || true
  local seeds=("$root/fuzz/corpus/$name")
  [[ $pass == long && -d "$build/large-seeds/$name" ]] && seeds+=("$build/large-seeds/$name")
  local sizes=()
  [[ $maxlen -gt 0 ]] && sizes=(-max_len="$maxlen" -len_control=0)
  nice -n 19 "$exe" "$corpus" "${seeds[@]}" -max_total_time="$seconds" "${sizes[@]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/" \
    >"$build/logs/$name-$pass.log" 2>&1 || true
  echo "run-fuzz: $name $pass: $(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$build/logs/$name-$pass.log" | tail -1)"
}

for pass in normal long; do
  seconds=$short maxlen=0
  [[ $pass == long ]] && { seconds=$long; maxlen=1048576; }
  [[ $seconds -gt 0 ]] || continue
  running=0
  for name in $names; do
    [[ -x "$build/fuzz/fuzz_${name}Fuzz" ]] || { echo "run-fuzz: no target for $name" >&2; continue; }
    run "$name" "$pass" "$seconds" "$maxlen" &
    running=$((running + 1))
    if [[ $running -ge $jobs ]]; then wait -n; running=$((running - 1)); fi
  done
  wait
done
echo "run-fuzz: findings:"; find "$build/findings" -type f | sed 's/^/  /'
