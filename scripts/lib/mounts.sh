# shellcheck shell=bash
# Mounts at and below a folder, found and removed by the folder's real path
# exactly as /proc/self/mountinfo writes it, and the folder removed only once
# nothing is mounted there any more. Sourced by scripts/test-in-debian13.sh
# (and its test); the functions write nothing on standard output but what
# they are asked for.

# A path as /proc/self/mountinfo writes it: space, tab, newline and
# backslash in octal.
mountinfo_escape() {
  local path=${1//\\/\\134}
  path=${path// /\\040}
  path=${path//$'\t'/\\011}
  printf '%s' "${path//$'\n'/\\012}"
}

# The other way round, for one field of mountinfo. A backslash there always
# begins an escape, so the escaped backslash is decoded last.
mountinfo_unescape() {
  local path=${1//\\040/ }
  path=${path//\\011/$'\t'}
  path=${path//\\012/$'\n'}
  printf '%s' "${path//\\134/\\}"
}

# real_path PATH: the path with every link resolved (the folder must exist),
# kept whole even when it ends in a newline.
real_path() {
  local path
  path=$(realpath -e -- "$1" && echo x) || return 1
  printf '%s' "${path%$'\nx'}"
}

# mounts_at_or_below FOLDER: the mount points at or below FOLDER (given by
# its real path), one a line as mountinfo writes them, deepest first. The
# folder reaches awk through its environment, which awk takes as it is (awk
# -v would decode the escapes first).
mounts_at_or_below() {
  MOUNTS_BELOW=$(mountinfo_escape "$1") awk '
    BEGIN { folder = ENVIRON["MOUNTS_BELOW"] }
    $5 == folder || index($5, folder "/") == 1 { print $5 }' /proc/self/mountinfo | LC_ALL=C sort -r
}

# unmount_at_or_below FOLDER: unmounts all of them, deepest first, lazily when
# one is still busy.
unmount_at_or_below() {
  local point path
  while IFS= read -r point; do
    [ -n "$point" ] || continue
    path=$(mountinfo_unescape "$point")
    umount -- "$path" 2>/dev/null || umount -l -- "$path" 2>/dev/null || true
  done < <(mounts_at_or_below "$1")
}

# remove_unmounted FOLDER: unmounts what is mounted at or below FOLDER (any
# path to it) and then removes it, on its own file system only, and only
# when nothing is mounted there any more: a device folder under a recursive
# remove could cost the machine its devices. Says what is still mounted and
# fails otherwise.
remove_unmounted() {
  local folder left
  [ -e "$1" ] || return 0
  folder=$(real_path "$1") || return 1
  unmount_at_or_below "$folder"
  left=$(mounts_at_or_below "$folder")
  if [ -n "$left" ]; then
    printf 'still mounted at or below %s, so it is kept:\n' "$folder" >&2
    printf '%s\n' "$left" | sed 's/^/  /' >&2
    return 1
  fi
  rm -rf --one-file-system -- "$folder"
}
