#!/usr/bin/env bash
# Measures the CPU the idle program uses under its own Xvfb: the game on the
# demo data, left on its first screen (the demo's main menu: a title, two
# buttons and a spinning sprite, presented 60 times a second), its own CPU and
# the X server's over a fixed window after a settling time, in cores (1.0 =
# one core busy). Every run starts a fresh Xvfb and program; the last lines
# give the median and the spread (lowest..highest) of the rounds.
# Variants, each a list of VAR=value words for the program's environment ("-"
# for none), run in turn within every round, so that the machine's changing
# load falls on all of them alike; without any the program runs as it is.
# For example "LP_NUM_THREADS=1" (llvmpipe with one rasteriser thread) or
# "LD_PRELOAD=<bench build>/bench/libkiv_nopresent.so" (every frame drawn,
# none presented). The X server runs without the variant.
# Usage: tools/measure-idle-cpu.sh <build folder> [seconds (10)] [rounds (5)] [variant...]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
rounds=${3:-5}
shift $(($# < 3 ? $# : 3))
variants=("$@")
((${#variants[@]})) || variants=(-)
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$build/game/Brindlemoor"
"$root/tools/make-demo-data.sh" "$build" >/dev/null
tick=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# One run: "<program cores> <Xvfb cores>".
measure() {
  local settings=()
  [[ "$1" == - ]] || read -r -a settings <<<"$1"
  local display=":$((500 + RANDOM % 400))"
  Xvfb "$display" -noreset -screen 0 1280x1024x24 >/dev/null 2>&1 &
  local xpid=$!
  sleep 1
  env DISPLAY="$display" HOME="$home" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    "${settings[@]}" "$exe" "$root/build/Data" >/dev/null 2>&1 &
  local gpid=$!
  sleep 3
  local g0 x0 t0 g1 x1 t1
  g0=$(cpu_ticks $gpid); x0=$(cpu_ticks $xpid); t0=$(date +%s.%N)
  sleep "$seconds"
  g1=$(cpu_ticks $gpid); x1=$(cpu_ticks $xpid); t1=$(date +%s.%N)
  kill -TERM $gpid; wait $gpid || true
  kill $xpid; wait $xpid 2>/dev/null || true
  awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$tick" \
    'BEGIN { w = t1 - t0; printf "%.3f %.3f\n", g / hz / w, x / hz / w }'
}

# Median (the mean of the middle two for an even count) and the spread.
summary() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%.2f (%.2f..%.2f)", m, v[1], v[NR] }'; }

declare -A program server
for ((r = 1; r <= rounds; ++r)); do
  for v in "${variants[@]}"; do
    read -r g x < <(measure "$v")
    program[$v]+=" $g"
    server[$v]+=" $x"
    echo "round $r [$v]: program $g cores, Xvfb $x cores (load average $(cut -d' ' -f1 /proc/loadavg))"
  done
done
for v in "${variants[@]}"; do
  # shellcheck disable=SC2086 # the lists are words on purpose
  echo "Median of $rounds rounds [$v]: program $(summary ${program[$v]}) cores, Xvfb $(summary ${server[$v]}) cores"
done
