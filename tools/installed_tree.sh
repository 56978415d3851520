#!/bin/sh
# make install, install-strip and uninstall: the build's files under a prefix (cmake --install, and
# DESTDIR as ever), with the directories the installation makes noted in the build directory, so
# that uninstalling removes them again once empty, besides every file of install_manifest.txt.
#   installed_tree.sh install BUILD_DIR PREFIX [--strip]
#   installed_tree.sh uninstall BUILD_DIR
set -eu
command=${1:?usage: installed_tree.sh install BUILD_DIR PREFIX [--strip] | uninstall BUILD_DIR}
build=${2:?no build directory}
made=$build/install_directories.txt

case $command in
install)
  prefix=${3:?no prefix}
  shift 3
  case $prefix in /*) ;; *) echo "PREFIX must be an absolute path, not $prefix" >&2; exit 1 ;; esac
  # The directories it makes: those of an installation into a scratch directory that are not there yet.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
  (cd "$scratch" && find . -mindepth 1 -type d) | sed 's|^\.||' | while IFS= read -r dir; do
    [ -d "${DESTDIR:-}$dir" ] || printf '%s\n' "${DESTDIR:-}$dir"
  done >>"$made"
  LC_ALL=C sort -u -o "$made" "$made"
  cmake --install "$build" --prefix "$prefix" "$@"
  ;;
uninstall)
  if [ ! -f "$build/install_manifest.txt" ]; then echo "Nothing installed from this build" >&2; exit 1; fi
  xargs -d '\n' rm -fv <"$build/install_manifest.txt"
  rm "$build/install_manifest.txt"
  # The deepest first, and only those left empty.
  if [ -f "$made" ]; then
    LC_ALL=C sort -r "$made" | while IFS= read -r dir; do
      if rmdir "$dir" 2>/dev/null; then printf "removed directory '%s'\n" "$dir"; fi
    done
    rm "$made"
  fi
  ;;
*)
  echo "installed_tree.sh: unknown command $command" >&2
  exit 1
  ;;
esac
