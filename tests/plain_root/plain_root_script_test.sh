#!/usr/bin/env bash
# What tests/plain_root/run_in_plain_root.sh leaves behind however a run
# ends. A run killed with SIGKILL mid-run leaves no process and nothing
# mounted, only its scratch tree, and the next run removes that tree; it
# removes no other entry of the trees' folder: not a live run's tree, nor
# a link, a folder of another user's or one open to others, nor a name
# that is no run's; a tree with a folder bound into it goes without what
# was bound there; a trees' folder that is not root's alone is left as it
# is, and the run fails. The program in the root holds no descriptor of
# the run's lock. As root, where namespaces can be made (skipped
# otherwise), in a mount namespace of the test's own, with a TMPDIR of its
# own (so the trees' folder is the test's). Its cases in two groups, which
# CTest runs side by side: a killed run and the next one (killed), and a
# run alone and a trees' folder not root's alone (alone).
#   plain_root_script_test.sh SCRIPTS_LIB killed|alone
set -u
here=$(dirname "$0")
lib=$1
group=${2:-}
script=$here/run_in_plain_root.sh
# shellcheck source=../../scripts/lib/isolate.sh
. "$lib/isolate.sh"
# shellcheck source=../../scripts/lib/mounts.sh
. "$lib/mounts.sh"
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %q\n  got:      %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
there() { [ -e "$1" ] || [ -L "$1" ] && echo yes || echo no; }

# until_within SECONDS COMMAND...: whether COMMAND succeeds within SECONDS.
until_within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# same_file PATH: PATH's device and inode, links followed; for a process's
# /proc entry, the kernel's own link to the file, whatever path its text
# shows.
same_file() { stat -L -c %d:%i -- "$1" 2>/dev/null; }

# in_tree TREE: the processes whose root is the root in TREE, one a line
# (one stat for all: a busy machine runs hundreds). Known by the root's
# device and inode, not by the link's text: that is the path from the top
# of the process's own mount namespace, not from the reader's root, so
# where the test itself runs chrooted (in a root made for CI, say) it
# names no path of the test's.
in_tree() {
  local root
  root=$(same_file "$1/root") || return 0
  stat -L -c '%d:%i %n' /proc/[0-9]*/root 2>/dev/null |
    awk -v root="$root" '$1 == root { split($2, path, "/"); print path[3] }'
}
none_in_tree() { [ -z "$(in_tree "$1")" ]; }
lock_free() { flock -n "$1" true; }

# What the test leaves: nothing, a run it started ended.
end_cases() {
  [ -z "$run" ] || kill -KILL "$run" 2>/dev/null
  remove_unmounted "$own"
}

cases() {
  local scratch out
  own=$(mktemp -d)
  run=""
  trap 'end_cases' EXIT
  export TMPDIR=$own
  scratch=$own/planner-plain-root
  out=$own/out
  "${group}_cases"
}

killed_cases() {
  local tree trees pid fd held line started=""

  # A run killed with SIGKILL while its program runs. What it prints comes
  # through a FIFO, read line by line as it comes (descriptor 6, held
  # until the run is killed): the run is looked at the moment its program
  # has started, with no file read again and again meanwhile.
  mkfifo "$own/printed"
  # shellcheck disable=SC2016  # expanded by the shell in the root
  bash "$script" /bin/sh -c 'echo started; exec sleep 600' >"$own/printed" 2>&1 &
  run=$!
  exec 6<"$own/printed"
  while IFS= read -r -t 30 -u 6 line; do
    if [ "$line" = started ]; then
      started=yes
      break
    fi
    printf '%s\n' "$line" >>"$out"
  done
  if [ -z "$started" ]; then
    check "the run's program started" started "$(cat "$out" 2>/dev/null)"
    exec 6<&-
    return
  fi
  trees=("$scratch"/run.*)
  check "a run has one tree" 1 "${#trees[@]}"
  tree=${trees[0]}
  check "its tree is root's alone" "0 700" "$(stat -c '%u %a' -- "$tree")"
  check "its tree is locked while it runs" held "$(lock_free "$tree" && echo free || echo held)"
  check "what it mounts is not seen here" "" "$(mounts_at_or_below "$own")"
  pid=$(in_tree "$tree")
  check "one process runs in its root" 1 "$(wc -w <<<"$pid")"
  held=""
  for fd in /proc/"$pid"/fd/*; do
    [ "$(same_file "$fd")" != "$(same_file "$tree")" ] || held="$held ${fd##*/}"
  done
  check "the program in the root holds no descriptor of the run's lock" "" "$held"

  kill -KILL "$run"
  wait "$run" 2>/dev/null
  run=""
  exec 6<&-
  check "no process of the killed run is left" yes "$(until_within 10 none_in_tree "$tree" && echo yes)"
  check "its lock is free once it is gone" yes "$(until_within 10 lock_free "$tree" && echo yes)"
  check "the killed run leaves nothing mounted" "" "$(mounts_at_or_below "$own")"
  check "the killed run leaves its tree" yes "$(there "$tree")"

  # Beside it, what the next run keeps, and a tree of a gone run with a
  # folder bound into it.
  mkdir -p "$own/elsewhere" "$own/outside"
  : >"$own/elsewhere/file"
  : >"$own/outside/file"
  ln -s "$own/elsewhere" "$scratch/run.Link000000"
  local name mode owner
  while read -r name mode owner; do
    mkdir -m "$mode" "$scratch/$name"
    chown "$owner" "$scratch/$name"
    : >"$scratch/$name/file"
  done <<'END'
run.Others0000 0700 65534
run.Open000000 0755 0
run.Live000000 0700 0
run.short 0700 0
other.Name0000 0700 0
END
  exec 7<"$scratch/run.Live000000"
  flock -n 7
  local stale=$scratch/run.Bound00000
  mkdir -m 0700 "$stale" "$stale/srv"
  mount --bind "$own/outside" "$stale/srv"

  bash "$script" /bin/true >"$out" 2>&1
  check "the next run passes" 0 "$?"
  check "the next run removes the killed run's tree" no "$(there "$tree")"
  check "and the tree with a folder bound into it" no "$(there "$stale")"
  check "and leaves nothing mounted" "" "$(mounts_at_or_below "$own")"
  check "what was bound into it keeps its file" yes "$(there "$own/outside/file")"
  for name in run.Link000000 run.Others0000 run.Open000000 run.Live000000 run.short other.Name0000; do
    check "$name is left as it was" yes "$(there "$scratch/$name/file")"
  done
  check "the link's folder keeps its file" yes "$(there "$own/elsewhere/file")"
  check "and no tree of its own" "other.Name0000 run.Link000000 run.Live000000 run.Open000000 run.Others0000 run.short " \
    "$(cd "$scratch" && printf '%s\n' * | LC_ALL=C sort | tr '\n' ' ')"
  exec 7<&-
}

alone_cases() {
  local status

  # Once no other tree is there, the trees' folder goes too.
  mkdir -m 0700 "$scratch"
  bash "$script" /bin/true >"$out" 2>&1
  check "a run alone passes" 0 "$?"
  check "a run alone leaves nothing" no "$(there "$scratch")"

  # A trees' folder that is not root's alone: the run fails, and nothing
  # is made or removed there.
  local how
  for how in link others open; do
    rm -rf --one-file-system "$scratch" "$own/theirs"
    case $how in
      link) mkdir -m 0700 "$own/theirs" && ln -s "$own/theirs" "$scratch" ;;
      others) mkdir -m 0700 "$scratch" && chown 65534 "$scratch" ;;
      open) mkdir -m 0755 "$scratch" ;;
    esac
    mkdir -m 0700 "$scratch/run.Gone000000"
    bash "$script" /bin/true >"$out" 2>&1
    status=$?
    check "$how: a trees' folder not root's alone fails the run" 1 "$status"
    check "$how: and says so" yes "$(grep -q 'no folder of root.s alone' "$out" && echo yes)"
    check "$how: a tree there is left" yes "$(there "$scratch/run.Gone000000")"
    check "$how: nothing is made there" run.Gone000000 "$(ls "$scratch/")"
  done
}

case "$group" in
  killed | alone) ;;
  *)
    echo "usage: $0 SCRIPTS_LIB killed|alone" >&2
    exit 2
    ;;
esac
case "${3:-}" in
  inside) cases ;;
  *)
    if ! missing=$(isolation_available chroot mount flock); then
      echo "skipped: $missing"
      exit 77
    fi
    exec unshare --mount --propagation private "$BASH" "$0" "$lib" "$group" inside
    ;;
esac
if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
