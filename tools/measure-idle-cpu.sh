#!/usr/bin/env bash
# Measures the CPU the idle program uses under its own Xvfb: the game on the
# demo data (a state that draws nothing), its own CPU and the X server's over
# a fixed window after a settling time, in cores (1.0 = one core busy).
# Usage: tools/measure-idle-cpu.sh <build folder> [seconds] [rounds]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
rounds=${3:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/game/Brindlemoor"
"$root/tools/make-demo-data.sh" "$build" >/dev/null
tick=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for ((r = 1; r <= rounds; ++r)); do
  display=":$((500 + RANDOM % 400))"
  Xvfb "$display" -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xpid=$!
  sleep 1
  DISPLAY=$display HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    "$exe" "$root/build/Data" >/dev/null 2>&1 &
  gpid=$!
  sleep 3
  g0=$(cpu_ticks $gpid); x0=$(cpu_ticks $xpid); t0=$(date +%s.%N)
  sleep "$seconds"
  g1=$(cpu_ticks $gpid); x1=$(cpu_ticks $xpid); t1=$(date +%s.%N)
  kill -TERM $gpid; wait $gpid || true
  kill $xpid; wait $xpid 2>/dev/null || true
  awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$tick" -v r="$r" \
    'BEGIN { w = t1 - t0; printf "round %d: program %.3f cores, Xvfb %.3f cores\n", r, g / hz / w, x / hz / w }'
done
