#!/usr/bin/env bash
# Runs every test of a build through CTest under a private Xvfb, with the
# environment the tests expect (software GLES 2, no sound device needed).
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)

# A display of our own, whatever the caller has: tests must not touch a desktop.
# Xvfb picks a free display number itself (several runs may share a machine).
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 30 number <"$fifo" || { echo "run-tests: Xvfb did not start" >&2; exit 1; }
display=":$number"

export DISPLAY="$display"
export MESA_GLES_VERSION_OVERRIDE=2.0
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=2
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"

cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600 --no-tests=error
