#!/usr/bin/env bash
# The temporary folder of the tests' runs, which every test takes for its
# TMPDIR (tests/CMakeLists.txt):
#
#   scratch_temporary.sh make FOLDER     made where it is missing, mode 1777
#   scratch_temporary.sh remove FOLDER   removed, with all in it
#
# FOLDER is in the system's temporary folder, where another user may have
# put something at its name first: either is done only to a folder of this
# user's (no link), and fails, saying so, for anything else there.
set -u
what=${1:-} folder=${2:-}

# ours: whether FOLDER is a folder of this user's, no link.
ours() {
  [ ! -L "$folder" ] && [ -d "$folder" ] && [ "$(stat -c %u -- "$folder")" = "$(id -u)" ]
}

case $what in
  make)
    mkdir -m 1777 -- "$folder" 2>/dev/null
    ours && chmod 1777 -- "$folder" && exit 0
    ;;
  remove)
    [ -e "$folder" ] || [ -L "$folder" ] || exit 0
    if ours; then
      # What a test made read-only goes too: a user who is not root may
      # take nothing out of a folder no one may write to.
      chmod -R u+rwX -- "$folder" 2>/dev/null
      rm -rf -- "$folder" && exit 0
      echo "FAILED: $folder could not be removed whole" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 make|remove FOLDER" >&2
    exit 2
    ;;
esac
echo "FAILED: $folder is no folder of this user's; nothing done there" >&2
exit 1
