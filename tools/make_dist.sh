#!/bin/bash
# make dist: the source tarball zickzack-VERSION.tar.xz in OUTPUT_DIRECTORY, the same bit for bit
# from the same files (tools/reproducible_tar.sh), every entry dated by the last commit. In a git tree the files are git's (tracked, and new ones not
# ignored); the tarball carries their list and that date in .dist-manifest, so that its unpacked
# tree makes the same tarball again without git.
set -euo pipefail
output=${1:?usage: make_dist.sh OUTPUT_DIRECTORY}
mkdir -p "$output"
output=$(cd "$output" && pwd -P)
cd "$(dirname "$0")/.."
name=zickzack-$(cut -d' ' -f1 VERSION)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
manifest=$stage/manifest
if [ -e .git ] && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  { git log -1 --format=%ct
    { git ls-files --cached --others --exclude-standard; echo .dist-manifest; } | LC_ALL=C sort -u
  } >"$manifest"
elif [ -f .dist-manifest ]; then
  cp .dist-manifest "$manifest"
else
  echo "make dist: neither a git tree nor an unpacked tarball (no .dist-manifest)" >&2
  exit 1
fi
date=$(head -n 1 "$manifest")

mkdir "$stage/$name"
sed 1d "$manifest" | grep -vx '\.dist-manifest' | tar --create --verbatim-files-from --files-from=- --file=- |
  tar --extract --file=- --directory="$stage/$name"
cp "$manifest" "$stage/$name/.dist-manifest"
tools/reproducible_tar.sh "$stage" "$name" "$date" |
  xz --threads=1 -6 >"$output/$name.tar.xz"
echo "$output/$name.tar.xz"
