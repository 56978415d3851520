#!/bin/bash
# make package: the installed tree of BUILD_DIR as zickzack-VERSION-Linux.tar.gz in BUILD_DIR, for
# systems without Debian's tools; its programs run from wherever it is unpacked. The same bit for bit
# from the same build, whatever the umask (tools/reproducible_tar.sh), every entry dated
# SOURCE_DATE_EPOCH, gzip without a time of its own. The window's
# desktop entry is left out: it names the window's program by the path it is installed at, which an
# unpacked tarball does not know.
set -euo pipefail
build=${1:?usage: tree_tarball.sh BUILD_DIR}
date=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH unset}
build=$(cd "$build" && pwd -P)
cd "$(dirname "$0")/.."
name=zickzack-$(cut -d' ' -f1 VERSION)-Linux

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null
rm -f "$stage/$name/share/applications/zickzack.desktop"
tools/reproducible_tar.sh "$stage" "$name" "$date" |
  gzip -9 --no-name >"$build/$name.tar.gz"
echo "$build/$name.tar.gz"
