#!/usr/bin/env bash
# Runs the README's test command, ./test.sh, in a fresh Debian 13 (trixie)
# root, as a newcomer there would: a minimal system (debootstrap, minbase)
# with git and nothing more, the project cloned into it, no locale set. Then
# checks that ./run.sh builds the program there and starts it: on a private
# X server under a window manager its window shows, stays a few seconds and
# is closed through the window manager; the program must end with status 0.
#
# The clone is of the commit checked out here (HEAD), never of uncommitted
# changes. The root is made in build/debian13/root (git ignores build/) and
# removed at the end, after everything mounted in it is unmounted, whatever
# happens; PLANNER_KEEP_ROOT=1 keeps it (unmounted) for a look. Needs root
# (debootstrap, which it installs when it is missing, chroot, mount) and
# Debian's package servers. Exits with the status of the test run (or 1 when
# that passed and ./run.sh did not).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
me=test-in-debian13

suite=trixie
mirror=http://deb.debian.org/debian
# Debian's own archive keys; the keyring of Debian 12 holds those of 13 too.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
work=$repo/build/debian13
root=$work/root
# What the commands inside see: no locale, no variable of the caller's.
clean_env=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM="${TERM:-dumb}")
test_limit=3600  # seconds for ./test.sh, set-up and build included
run_limit=1800   # seconds for ./run.sh's build and start

say() { printf '%s: %s\n' "$me" "$*" >&2; }
fail() { say "$*"; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mount); run it as root"
[ -s "$keyring" ] || fail "$keyring is missing; install debian-archive-keyring"
if ! command -v debootstrap >/dev/null 2>&1; then
  say "installing debootstrap"
  { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null; } </dev/null ||
    fail "apt-get could not install debootstrap"
fi
git rev-parse --verify -q HEAD >/dev/null || fail "$repo has no commit to clone"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  say "note: uncommitted changes here are not part of the run; it clones $(git rev-parse --short HEAD)"

# A mount point as /proc/self/mountinfo writes it (space, tab, newline and
# backslash in octal).
mountinfo_path() {
  local path=${1//\\/\\134}
  path=${path// /\\040}
  path=${path//$'\t'/\\011}
  printf '%s' "${path//$'\n'/\\012}"
}
# Mount points at or below the root, deepest first.
mounts_below_root() {
  local prefix
  prefix=$(mountinfo_path "$root")
  awk -v p="$prefix" '$5 == p || index($5, p "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

mounted=()  # what this run mounted, in order
mount_in() {
  local target=$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}

# Processes still running inside the root (a test's X server, say) hold its
# mounts; they were all started by this script.
stop_processes_in_root() {
  local signal pid link found
  for signal in TERM KILL; do
    found=false
    for pid in /proc/[0-9]*; do
      link=$(readlink "$pid/root" 2>/dev/null) || continue
      if [ "$link" = "$root" ] || [[ "$link" == "$root/"* ]]; then
        kill -s "$signal" "${pid#/proc/}" 2>/dev/null && found=true
      fi
    done
    $found || return 0
    sleep 2
  done
}

# Unmounts in reverse order (lazily when a mount is still busy), then removes
# the root, on one file system only, and only when nothing is mounted below
# it any more: a device folder under a recursive remove could cost the host
# its devices.
remove_root() {
  local i left
  [ -d "$root" ] || return 0
  stop_processes_in_root
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || say "could not unmount ${mounted[i]}"
  done
  mounted=()
  # A run stopped before it could unmount leaves mounts of its own.
  while IFS= read -r left; do
    [ -n "$left" ] || continue
    umount "$left" 2>/dev/null || umount -l "$left" 2>/dev/null || true
  done < <(mounts_below_root)
  left=$(mounts_below_root)
  if [ -n "$left" ]; then
    say "still mounted below $root, so it is kept:"
    printf '%s\n' "$left" | sed 's/^/  /' >&2
    return 1
  fi
  if [ -n "${PLANNER_KEEP_ROOT:-}" ] && [ "${1:-}" = end ]; then
    say "kept $root (PLANNER_KEEP_ROOT)"
    return 0
  fi
  rm -rf --one-file-system "$root"
}

# A long step outside the root (debootstrap) runs in the background as the
# leader of a process group of its own: a signal reaches the cleanup at once,
# and the cleanup ends the whole step before it removes what the step writes.
step=""
run_step() {  # run_step LOG COMMAND...
  local log=$1
  shift
  setsid "$@" >"$log" 2>&1 </dev/null &
  step=$!
  wait "$step"
}
stop_step() {
  [ -n "$step" ] || return 0
  kill -s TERM -- "-$step" 2>/dev/null || return 0
  sleep 2
  kill -s KILL -- "-$step" 2>/dev/null || true
}

finished=false
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if ! $finished; then
    stop_step
    remove_root || status=1
    say "stopped before the end (status $status)"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
clock() { date +%s; }
durations=()
duration() { durations+=("$(printf '%-24s %4d s' "$1" "$2")"); }  # duration WHAT SECONDS
took() { duration "$1" $(($(clock) - $2)); }                       # took WHAT STARTED

begin=$(clock)
mkdir -p "$work"
remove_root || fail "a root left by an earlier run could not be removed"

say "making a Debian 13 root (debootstrap --variant=minbase $suite) in $root"
start=$(clock)
if ! run_step "$work/debootstrap.log" debootstrap --variant=minbase --keyring="$keyring" "$suite" "$root" "$mirror"; then
  tail -n 20 "$work/debootstrap.log" >&2
  fail "debootstrap failed (whole log: $work/debootstrap.log)"
fi
grep -m1 'Valid Release signature' "$work/debootstrap.log" >&2 || true
took "debootstrap" "$start"

# What the tests need of a running system. The root is a mount of its own
# (as / is on a real system), private, so the tests that make their mounts
# private in a namespace of their own can, and nothing mounted in it reaches
# the host or the other way round. /dev is a small one of its own, not the
# host's.
mount_in "$root" --bind "$root"
mount --make-private "$root"
mount_in "$root/proc" -t proc proc
mount_in "$root/sys" -t sysfs -o ro sysfs
mount_in "$root/dev" -t tmpfs -o mode=0755,nosuid tmpfs
for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
  read -r name major minor <<<"$node"
  mknod -m 0666 "$root/dev/$name" c "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount_in "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts
mount_in "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev tmpfs
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

inside() { chroot "$root" "${clean_env[@]}" "$@"; }

say "installing git"
start=$(clock)
if ! run_step "$work/apt-git.log" chroot "$root" "${clean_env[@]}" sh -c 'export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends git'; then
  tail -n 20 "$work/apt-git.log" >&2
  fail "apt-get could not install git in the root"
fi
took "apt-get install git" "$start"

commit=$(git rev-parse HEAD)
say "cloning $commit"
git bundle create "$root/tmp/planner.bundle" HEAD 2>/dev/null
inside git -c advice.detachedHead=false -c init.defaultBranch=main clone -q /tmp/planner.bundle /root/planner </dev/null
[ "$(inside git -C /root/planner rev-parse HEAD)" = "$commit" ] || fail "the clone is not at $commit"

# ./test.sh's output, with the moments its set-up, build and tests begin.
phases() {
  local line build="" tests=""
  while IFS= read -r line; do
    printf '%s\n' "$line"
    if [ -z "$build" ] && [[ "$line" == "-- "* ]]; then
      build=$(clock)
      echo "$build" >"$work/build.start"
    elif [ -z "$tests" ] && [[ "$line" == "Test project "* ]]; then
      tests=$(clock)
      echo "$tests" >"$work/tests.start"
    fi
  done
}

say "running ./test.sh in the root (no locale set)"
rm -f "$work/build.start" "$work/tests.start"
start=$(clock)
set +e
timeout --kill-after=30 "$test_limit" chroot "$root" "${clean_env[@]}" sh -c 'cd /root/planner && exec ./test.sh' \
  </dev/null 2>&1 | phases | tee "$work/test.log" &
wait $!
test_status=$?
set -e
end=$(clock)
if [ -s "$work/build.start" ]; then
  build_start=$(cat "$work/build.start")
  duration "set-up (apt-get)" $((build_start - start))
  if [ -s "$work/tests.start" ]; then
    tests_start=$(cat "$work/tests.start")
    duration "build (test)" $((tests_start - build_start))
    duration "tests" $((end - tests_start))
  fi
fi
took "./test.sh in all" "$start"

# ./run.sh on a private X server under a window manager (the tools the
# window-manager test uses, which ./test.sh installed): its window shows and
# stays, the window manager's close (Alt+F4) ends it, with status 0.
cat >"$root/tmp/start-program.sh" <<'END'
cd /root/planner
./run.sh >/tmp/run.log 2>&1 &
program=$!
shown=""
while [ -z "$shown" ]; do
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program"
    echo "./run.sh ended with status $? before its window showed"
    exit 1
  fi
  sleep 1
  shown=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n 1)
done
echo "the program's window shows: $(xprop -id "$shown" WM_CLASS)"
sleep 3
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program"
  echo "the program ended by itself with status $?"
  exit 1
fi
xdotool windowactivate --sync "$shown" key alt+F4
for _ in $(seq 30); do
  kill -0 "$program" 2>/dev/null || break
  sleep 1
done
if kill -0 "$program" 2>/dev/null; then
  kill "$program"
  echo "the program did not end when the window manager closed its window"
  exit 1
fi
wait "$program"
status=$?
echo "the window manager closed it; it ended with status $status"
exit "$status"
END
say "checking that ./run.sh builds and starts in the root"
start=$(clock)
set +e
timeout --kill-after=30 "$run_limit" chroot "$root" "${clean_env[@]}" \
  /root/planner/tests/window_manager/run_with_window_manager.sh sh /tmp/start-program.sh </dev/null 2>&1 &
wait $!
run_status=$?
set -e
took "./run.sh (build, start)" "$start"
if [ "$run_status" -ne 0 ]; then
  say "./run.sh did not build and start as it should (status $run_status); its output:"
  tail -n 40 "$root/tmp/run.log" >&2 2>/dev/null || true
fi

took "in all" "$begin"
finished=true
status=$test_status
[ "$status" -ne 0 ] || [ "$run_status" -eq 0 ] || status=1
remove_root end || status=1
echo
echo "Durations in the Debian 13 root:"
printf '  %s\n' "${durations[@]}"
if [ "$status" -eq 0 ]; then
  echo "$me: PASSED: ./test.sh passed and ./run.sh built and started the program in a fresh Debian 13 root ($(git rev-parse --short HEAD))"
else
  echo "$me: FAILED: ./test.sh ended with status $test_status, the ./run.sh check with status $run_status, in a fresh Debian 13 root ($(git rev-parse --short HEAD))"
fi
exit "$status"
