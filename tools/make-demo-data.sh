#!/usr/bin/env bash
# Builds the demo data folder (build/Data) from demo/ with the project's tools.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/build/Data"
if [[ ! -d "$root/demo" ]]; then
  echo "make-demo-data: there is no demo/ folder to pack yet" >&2
elif [[ -x "$build/tools/efspack" ]]; then
  "$build/tools/efspack" "$root/build/Data/default.efs" "$root/demo"
else
  echo "make-demo-data: the archive packer is not built yet" >&2
fi
