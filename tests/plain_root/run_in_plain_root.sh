#!/usr/bin/env bash
# Runs a test program whole in a root whose / is no mount point, as in a
# fresh root entered with chroot (a build root): the mount table there names
# no file system for the root's own folders, its /tmp among them, where the
# program's home and temporary folders are.
#
#   run_in_plain_root.sh [--bind TREE]... PROGRAM [ARG...]
#
# The root is a plain folder (no mount, nor bound onto itself), made in a
# scratch tree of the run's own (see take_scratch_tree), and removed at the
# end. It holds read-only binds of the system's /usr, /bin, /sbin, /lib*,
# /etc, /var/cache/fontconfig and of each TREE (the program's build tree
# and source tree: its libraries, plugins and fonts load as outside), each
# at its own path; a /proc and a /dev of its own; and a /tmp of its own
# (mode 1777), a plain folder of the root. PROGRAM (a path in a TREE) runs
# there as root with ARGs, in a fresh environment (QT_QPA_PLATFORM=offscreen,
# HOME and TMPDIR in the root's /tmp; the language and GoogleTest's and the
# sanitizers' variables as given). Everything that mounts runs in namespaces of its own
# (scripts/lib/isolate.sh), which drop every mount when they end, however
# the run ends; a run killed with SIGKILL leaves only its tree, which the
# next run removes. Exits with the program's status; 77 (skipped) where it
# cannot run: not root, or no namespaces to be had.
set -u
here=$(dirname "$0")
lib=$here/../../scripts/lib
# shellcheck source=../../scripts/lib/isolate.sh
. "$lib/isolate.sh"
# shellcheck source=../../scripts/lib/mounts.sh
. "$lib/mounts.sh"

# The system's folders a program needs, bound where they are folders and
# made again where they are links (as /bin is to usr/bin on most systems).
# The fonts' cache is the system's, as in a root where the fonts were
# installed: without it each start of Qt there (the program's runs as
# another user among them, which may write no cache of their own) reads
# every font file again, seconds where many fonts are installed.
system_folders=(/usr /bin /sbin /lib /lib32 /lib64 /libx32 /etc /var/cache/fontconfig)

# bind_read_only ROOT FOLDER: FOLDER bound read-only at its own path in
# ROOT, where a folder is made for it. One mount command binds and makes
# the bind read-only (util-linux 2.27 and later).
bind_read_only() {
  mount --bind -o ro -- "$2" "$1$2"
}

# In the namespaces: inside OUTER_NAMESPACE ROOT [--bind TREE]... -- PROGRAM
# [ARG...]. Makes the root in the empty folder ROOT and runs the program
# there. Refuses to mount anything when its mount namespace is the one
# it was started from.
inside() {
  local outer=$1 root=$2 top tree name
  local trees=()
  shift 2
  if [ "$(readlink /proc/self/ns/mnt)" = "$outer" ]; then
    echo "FAILED: not in a mount namespace of its own; nothing mounted" >&2
    exit 1
  fi
  while [ "$1" = --bind ]; do
    trees+=("$2")
    shift 2
  done
  shift
  set -e
  mkdir -m 1777 "$root/tmp"
  mkdir -m 0700 "$root/tmp/home"
  # Each program started here costs the run's time on a busy machine: the
  # folders for the binds are made in one command, and a link is copied as
  # it is (cp -P), its folder made only where it is not the root's top.
  local bound=() links=()
  for top in "${system_folders[@]}"; do
    if [ -L "$top" ]; then
      links+=("$top")
    elif [ -d "$top" ]; then
      bound+=("$top")
    fi
  done
  bound+=("${trees[@]}")
  mkdir -p -- "${bound[@]/#/$root}" "$root/proc" "$root/dev"
  for top in "${links[@]}"; do
    [ -z "${top%/*}" ] || mkdir -p -- "$root${top%/*}"
    cp -P -- "$top" "$root$top"
  done
  for top in "${bound[@]}"; do bind_read_only "$root" "$top"; done
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
  mount -t tmpfs -o mode=0755,nosuid tmpfs "$root/dev"
  make_root_devices "$root/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  set +e

  # What the fixture is for: no mount at the root's /.
  # shellcheck disable=SC2016  # awk's field
  if [ -n "$(chroot "$root" awk '$5 == "/"' /proc/self/mountinfo)" ]; then
    echo "FAILED: the root is a mount point there; the run would not show what it is for" >&2
    exit 1
  fi
  local environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/tmp/home TMPDIR=/tmp QT_QPA_PLATFORM=offscreen)
  while IFS= read -r name; do
    case $name in
      LANG | LANGUAGE | LC_* | GTEST_* | ASAN_OPTIONS | UBSAN_OPTIONS | LSAN_OPTIONS)
        environment+=("$name=${!name}")
        ;;
    esac
  done < <(compgen -e)
  # The program holds no lock of the run's (take_scratch_tree).
  chroot "$root" env -i "${environment[@]}" "$@" 9<&-
}

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit
fi

if ! missing=$(isolation_available chroot mount); then
  echo "skipped: $missing"
  exit 77
fi

binds=()
while [ "${1:-}" = --bind ]; do
  tree=$(real_path "${2:-}") || {
    echo "usage: $0 [--bind TREE]... PROGRAM [ARG...] (no folder ${2:-})" >&2
    exit 2
  }
  binds+=(--bind "$tree")
  shift 2
done
program=$(real_path "${1:-}") || {
  echo "usage: $0 [--bind TREE]... PROGRAM [ARG...] (no program ${1:-})" >&2
  exit 2
}
shift

# The scratch trees. Each run makes its root in a tree of its own,
# run.XXXXXXXXXX (mktemp -d: root's, 0700), in a folder that only root may
# enter, planner-plain-root in TMPDIR (or /tmp): so nobody else reaches the
# root's /tmp, nor puts anything where a run removes trees. A run holds a
# lock on its tree (flock on the folder, descriptor 9) as long as any
# process of the run lives but the program in the root; a tree whose lock
# is free is one whose run is gone, killed with SIGKILL say, and the next
# run removes it. The lock on the folder of the trees keeps apart a run
# making its tree, one removing stale trees and one removing the folder
# once it is empty.
scratch=${TMPDIR:-/tmp}/planner-plain-root
scratch_name='^run\.[A-Za-z0-9]{10}$'

# root_alone PATH: whether PATH is a folder, no link, root's and 0700.
root_alone() {
  [ ! -L "$1" ] && [ -d "$1" ] && [ "$(stat -c '%u %a' -- "$1")" = "0 700" ]
}

# lock_scratch: the folder of the trees, made where it is missing, locked
# (descriptor 8) once it is root's alone; fails, saying so, when it is not.
lock_scratch() {
  local try
  for try in 1 2 3 4 5 6 7 8 9 10; do
    mkdir -m 0700 -- "$scratch" 2>/dev/null
    if ! root_alone "$scratch"; then
      echo "FAILED: $scratch is no folder of root's alone (mode 0700); nothing done there" >&2
      return 1
    fi
    exec 8<"$scratch" && flock 8 || return 1
    # Still the folder at that path: a run that ended meanwhile may have
    # removed it, empty.
    [ "$(stat -L -c %d:%i /proc/self/fd/8)" = "$(stat -c %d:%i -- "$scratch" 2>/dev/null)" ] && return 0
    exec 8<&-
  done
  echo "FAILED: $scratch was made anew $try times while this run waited for it" >&2
  return 1
}

# take_scratch_tree: removes the trees of runs that are gone and makes this
# run's, base, locked. Only a tree provably a run's is removed: its name
# made as a run makes it, a folder (no link) root's and 0700, its lock free;
# remove_unmounted removes it on its own file system only, and only once
# nothing is mounted in it.
take_scratch_tree() {
  local tree
  lock_scratch || return 1
  for tree in "$scratch"/run.*; do
    if [[ ! ${tree##*/} =~ $scratch_name ]] || ! root_alone "$tree" || ! flock -n "$tree" true; then
      continue
    fi
    remove_unmounted "$tree" || echo "note: $tree, left by a run that is gone, could not be removed" >&2
  done
  base=$(mktemp -d -p "$scratch" run.XXXXXXXXXX) && exec 9<"$base" && flock -n 9
  local status=$?
  exec 8<&-
  return "$status"
}

# drop_scratch_tree: removes this run's tree, and the folder of the trees
# once it holds no other.
drop_scratch_tree() {
  local status=0
  if [ -n "${base:-}" ]; then
    remove_unmounted "$base" || status=1
    exec 9<&-
  fi
  if lock_scratch 2>/dev/null; then
    rmdir -- "$scratch" 2>/dev/null
    exec 8<&-
  fi
  return "$status"
}

base=""
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  isolated_stop
  drop_scratch_tree || status=1
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
take_scratch_tree || exit 1
# The root itself may be entered by all, as a system's / is (the program
# runs some of its cases as another user).
mkdir -m 0755 "$base/root"

# run_in_root [ARG...]: the program's run in the namespaces, and its status.
run_in_root() {
  local status
  isolated_start "$BASH" "$0" --inside "$(readlink /proc/self/ns/mnt)" "$base/root" "${binds[@]}" -- "$program" "$@"
  wait "$isolated_pid"
  status=$?
  isolated_pid=""
  return "$status"
}
run_in_root "$@"
