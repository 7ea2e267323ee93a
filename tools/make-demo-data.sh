#!/usr/bin/env bash
# Builds the demo data folder (build/Data) from demo/ with the project's own
# archive packer: every package folder of demo/ ("Common", "DefaultShaders",
# ...) goes into build/Data/default.efs, once the data lint has passed.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
packer="$build/tools/efspack"
if [[ ! -x "$packer" ]]; then
  echo "make-demo-data: the archive packer $packer is not built" >&2
  exit 1
fi
lint="$build/tools/datalint"
if [[ ! -x "$lint" ]]; then
  echo "make-demo-data: the data lint $lint is not built" >&2
  exit 1
fi
if ! "$lint" "$root/demo"; then
  echo "make-demo-data: the demo data has faults (above); nothing packed" >&2
  exit 1
fi
mkdir -p "$root/build/Data"
"$packer" "$root/build/Data/default.efs.new" "$root/demo"
mv "$root/build/Data/default.efs.new" "$root/build/Data/default.efs"
echo "make-demo-data: packed $(find "$root/demo" -type f | wc -l) files into build/Data/default.efs"
