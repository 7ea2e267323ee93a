#!/usr/bin/env bash
# Builds the demo data folder (build/Data) from demo/ with the project's own
# archive packer: every package folder of demo/ ("Common", "DefaultShaders",
# ...) goes into build/Data/default.efs, once the data lint has passed. The
# faces the demo fonts name (Common/Fonts/Fonts.font) are not committed:
# DejaVu Sans and DejaVu Sans Mono come from Debian's fonts-dejavu-core and
# are staged beside demo/'s files with their copyright file before packing.
set -euo pipefail
build=${1:?build folder}
root=$(cd "$(dirname "$0")/.." && pwd)
packer="$build/tools/efspack"
dejavu=/usr/share/fonts/truetype/dejavu
if [[ ! -x "$packer" ]]; then
  echo "make-demo-data: the archive packer $packer is not built" >&2
  exit 1
fi
lint="$build/tools/datalint"
if [[ ! -x "$lint" ]]; then
  echo "make-demo-data: the data lint $lint is not built" >&2
  exit 1
fi
for face in DejaVuSans.ttf DejaVuSansMono.ttf; do
  if [[ ! -f "$dejavu/$face" ]]; then
    echo "make-demo-data: $dejavu/$face is missing (package fonts-dejavu-core)" >&2
    exit 1
  fi
done
stage="$root/build/DemoStage"
rm -rf "$stage"
mkdir -p "$stage"
cp -R "$root/demo/." "$stage/"
mkdir -p "$stage/Common/Fonts"
cp "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSansMono.ttf" "$stage/Common/Fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/Common/Fonts/DejaVu-copyright.txt"
if ! "$lint" "$stage"; then
  echo "make-demo-data: the demo data has faults (above); nothing packed" >&2
  exit 1
fi
mkdir -p "$root/build/Data"
"$packer" "$root/build/Data/default.efs.new" "$stage"
mv "$root/build/Data/default.efs.new" "$root/build/Data/default.efs"
echo "make-demo-data: packed $(find "$stage" -type f | wc -l) files into build/Data/default.efs"
