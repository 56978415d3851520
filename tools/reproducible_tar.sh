#!/bin/bash
# The tar stream of DIRECTORY/NAME on standard output, the same bit for bit from the same files: the
# names sorted, owner and group 0, the permissions of umask 022 whatever the umask was, every entry
# dated DATE (seconds since 1970). Used by make_dist.sh and tree_tarball.sh.
#   reproducible_tar.sh DIRECTORY NAME DATE
set -euo pipefail
tar --create --directory="${1:?no directory}" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mode='u+rwX,go=rX' --mtime="@${3:?no date}" --file=- "${2:?no name}"
