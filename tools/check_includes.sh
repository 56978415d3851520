#!/usr/bin/env bash
# Fails when a file under src/ or tools/ includes a header from a floor above its own.
# The floors, from the ground up: platform; screen; storage and the timed waits; game and menus (menus
# may start a game, the game opens no menu); the start-up with the program-wide state; the program
# entries, which choose the host, at the top. A host sees only the platform (with the process-wide
# signal policy) and shared host code (pacing, display, keyboard). A new folder must be given its
# floor here.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed_for() {
  case "$1" in
    src/platform) echo "platform" ;;
    src/screen) echo "screen platform" ;;
    src/storage) echo "storage screen platform" ;;
    src/timing) echo "timing screen platform" ;;
    src/game) echo "game storage timing screen platform" ;;
    src/menus) echo "menus game storage timing screen platform" ;;
    src/startup) echo "startup menus game storage timing screen platform" ;;
    src/programs) echo "programs startup menus game storage timing screen platform hosts" ;;
    src/hosts/pacing | src/hosts/display | src/hosts/keyboard) echo "${1#src/} platform" ;;
    src/hosts/live) echo "hosts/live hosts/pacing hosts/display platform" ;;
    src/hosts/*) echo "${1#src/} hosts/live hosts/pacing hosts/display hosts/keyboard platform" ;;
    tools) echo "game storage timing screen hosts/display platform" ;;
    *) return 1 ;;
  esac
}

status=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  if ! allowed=$(allowed_for "$dir"); then
    echo "$file: folder $dir has no floor in tools/check_includes.sh" >&2
    status=1
    continue
  fi
  while IFS= read -r line; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
    [[ $target == */* ]] || continue  # a header beside the file
    ok=0
    for floor in $allowed; do
      if [[ $target == "$floor"/* ]]; then ok=1; break; fi
    done
    if [[ $ok == 0 ]]; then
      echo "$file: includes \"$target\", which is not on its floor or below" >&2
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find src tools -name '*.h' -o -name '*.cpp' | sort)

[[ $status == 0 ]] && echo "includes: every floor stands on the ones below"
exit $status
