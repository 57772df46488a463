#!/usr/bin/env bash
# Runs a test program whole in a root whose / is no mount point, as in a
# fresh root entered with chroot (a build root): the mount table there names
# no file system for the root's own folders, its /tmp among them, where the
# program's home and temporary folders are.
#
#   run_in_plain_root.sh [--bind TREE]... PROGRAM [ARG...]
#
# The root is a plain folder (no mount, nor bound onto itself), made in a
# fresh temporary folder (mktemp -d) that only root may enter, and removed
# at the end. It holds read-only binds of the system's /usr, /bin, /sbin,
# /lib*, /etc and of each TREE (the program's build tree and source tree:
# its libraries, plugins and fonts load as outside), each at its own path;
# a /proc and a /dev of its own; and a /tmp of its own (mode 1777), a plain
# folder of the root. PROGRAM (a path in a TREE) runs there as root with
# ARGs, in a fresh environment (QT_QPA_PLATFORM=offscreen, HOME and TMPDIR
# in the root's /tmp; the language and GoogleTest's and the sanitizers'
# variables as given). Everything that mounts runs in namespaces of its own
# (scripts/lib/isolate.sh), which drop every mount when they end, however
# the run ends. Exits with the program's status; 77 (skipped) where it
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

# bind_read_only ROOT FOLDER: FOLDER bound read-only at its own path in ROOT.
bind_read_only() {
  mkdir -p -- "$1$2" &&
    mount --bind -- "$2" "$1$2" &&
    mount -o remount,bind,ro -- "$1$2"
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
  for top in "${system_folders[@]}"; do
    if [ -L "$top" ]; then
      mkdir -p -- "$root${top%/*}"
      ln -s -- "$(readlink "$top")" "$root$top"
    elif [ -d "$top" ]; then
      bind_read_only "$root" "$top"
    fi
  done
  for tree in "${trees[@]}"; do bind_read_only "$root" "$tree"; done
  mkdir "$root/proc" "$root/dev"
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
  chroot "$root" env -i "${environment[@]}" "$@"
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

# The folder that holds the root is root's alone, so that nobody else
# reaches the root's /tmp; the root itself may be entered by all, as a
# system's / is (the program runs some of its cases as another user).
base=$(mktemp -d) || exit 1
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  isolated_stop
  remove_unmounted "$base" || status=1
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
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
