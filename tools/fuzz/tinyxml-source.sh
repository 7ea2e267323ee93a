#!/usr/bin/env bash
# Unpacks Debian's source package of TinyXML (with Debian's patches) into
# the given folder, for the instrumented fuzz build. Uses a private apt state
# with a deb-src line for the system's release, so the system's apt
# configuration is left as it is. Quick when the folder is there already.
set -euo pipefail
out=${1:?output folder}
[[ -f "$out/tinyxml.cpp" ]] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. /etc/os-release
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian ${VERSION_CODENAME} main" \
  >"$work/sources.list"
apt=(apt-get -qq -o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
"${apt[@]}" update
(cd "$work" && "${apt[@]}" source --download-only tinyxml 2>/dev/null)
dsc=$(ls "$work"/tinyxml_*.dsc)
(cd "$work" && dpkg-source -x "$dsc" "$work/src" >/dev/null)
rm -rf "$out"
mkdir -p "$(dirname "$out")"
mv "$work/src" "$out"
echo "tinyxml-source: $(basename "$dsc") unpacked into $out"
