#!/usr/bin/env bash
# Runs the README's test command, ./test.sh, in a fresh Debian 13 (trixie)
# root, as a newcomer there would: a minimal system (debootstrap, minbase)
# with git and nothing more, the project cloned into it, no locale set. Then
# checks that ./run.sh builds the program there and starts it: on a private
# X server under a window manager its window shows, stays a few seconds and
# is closed through the window manager; the program must end with status 0.
#
# The clone is of the commit checked out here (HEAD), never of uncommitted
# changes. The root is made in build/debian13/root (git ignores build/),
# from the Debian archive this machine's apt uses (PLANNER_DEBIAN_MIRROR
# names another), and removed at the end; PLANNER_KEEP_ROOT=1 keeps it for a
# look; PLANNER_PLAIN_ROOT=1 makes the root a plain folder, no mount point
# (see in_namespace). One run at a time works in build/debian13 (a lock). Needs root
# (debootstrap, which it installs when it is missing, chroot, mount and
# unshare). Exits with the status of the test run (or 1 when that passed and
# ./run.sh did not).
#
# Everything that mounts or runs in the root runs in a mount, a process, an
# IPC and a host-name namespace of its own, in a session with no terminal
# (isolated_start, scripts/lib/isolate.sh): nothing mounted there is ever
# seen on this machine, and when that part ends, however it ends (SIGKILL
# included), the kernel ends every process it left (a test's X server, say)
# and drops every mount. Root in the root is still root on this machine;
# only what runs as nobody there is confined. The root's tests run code as
# other users in its world-writable /tmp, so once anything has run there
# this script writes and reads nothing through a path inside the root: what
# goes in or comes out passes through a command run in the root, on its
# standard input or output.
set -euo pipefail
me=test-in-debian13
here=$(dirname -- "$0" && echo x)
cd -P -- "${here%$'\nx'}/.."
repo=$(pwd -P && echo x)
repo=${repo%$'\nx'}
. scripts/lib/mounts.sh
. scripts/lib/debian-mirror.sh
. scripts/lib/isolate.sh

suite=trixie
# Debian's own archive keys; the keyring of Debian 12 holds those of 13 too.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# What the commands inside see: no locale, no variable of the caller's.
clean_env=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM="${TERM:-dumb}")
test_limit=3600  # seconds for ./test.sh, set-up and build included
run_limit=1800   # seconds for ./run.sh's build and start

say() { printf '%s: %s\n' "$me" "$*" >&2; }
fail() { say "$*"; exit 1; }
clock() { date +%s; }
# duration WHAT SECONDS: a line of the durations shown at the end.
duration() { printf '%-24s %4d s\n' "$1" "$2" >>"$work/durations"; }
took() { duration "$1" $(($(clock) - $2)); }  # took WHAT STARTED

# The part that runs in the namespaces, started
# below with the root, the mirror, apt's proxies, the commit and its bundle
# in its environment.
in_namespace() {
  work=$PLANNER_WORK
  # The root is made and used at a plain path of this namespace alone where
  # build/debian13/root is bound: debootstrap cannot make a root whose path
  # holds a space (the loader's link in /lib64 is lost, and nothing runs).
  # So it is a mount of its own, as / is on a real system, private, and the
  # tests that make their mounts private in a namespace of their own can.
  # With PLANNER_PLAIN_ROOT set, the root is a plain folder inside that
  # mount instead, as a fresh root entered with chroot is (a build root):
  # its / is no mount point, the mount table names no file system for it,
  # and the tests that need private mounts skip there, saying why.
  root=$PLANNER_MOUNT_POINT
  mkdir "$work/root"
  mount --bind "$work/root" "$root"
  mount --make-private "$root"
  if [ -n "${PLANNER_PLAIN_ROOT:-}" ]; then
    root=$root/plain
    mkdir "$root"
  fi
  # A command in the root, without the lock's descriptor.
  inside() { chroot "$root" "${clean_env[@]}" "$@" 9<&-; }

  # The proxy this machine's apt fetches through, where it has one, for
  # debootstrap and the root's apt alike. Into the root it goes on standard
  # input, as every user of the machine may read a command line: the shell
  # started there reads it, sets it, and leaves what it starts no input.
  [ -z "$PLANNER_HTTP_PROXY" ] || export http_proxy=$PLANNER_HTTP_PROXY
  [ -z "$PLANNER_HTTPS_PROXY" ] || export https_proxy=$PLANNER_HTTPS_PROXY
  local proxies=$PLANNER_HTTP_PROXY$'\n'$PLANNER_HTTPS_PROXY
  # shellcheck disable=SC2016  # expanded by the shell in the root
  local take_proxy='IFS= read -r p; [ -z "$p" ] || export http_proxy="$p"
    IFS= read -r p; [ -z "$p" ] || export https_proxy="$p"; unset p; exec </dev/null
    '

  say "making a Debian 13 root (debootstrap --variant=minbase $suite) in $work/root from $PLANNER_MIRROR"
  local start
  start=$(clock)
  if ! debootstrap --variant=minbase --keyring="$keyring" "$suite" "$root" "$PLANNER_MIRROR" \
    >"$work/debootstrap.log" 2>&1 </dev/null 9<&-; then
    tail -n 20 "$work/debootstrap.log" >&2
    fail "debootstrap failed (whole log: $work/debootstrap.log); PLANNER_DEBIAN_MIRROR names another Debian archive"
  fi
  grep -m1 'Valid Release signature' "$work/debootstrap.log" >&2 || true
  took "debootstrap" "$start"

  # What the tests need of a running system. /dev is a small one of its
  # own, not the host's, with no /dev/tty (make_root_devices): nothing here
  # has a controlling terminal to reach through it. Only Debian's packages
  # have run in the root so far.
  mount -t proc proc "$root/proc"
  mount -t sysfs -o ro sysfs "$root/sys"
  mount -t tmpfs -o mode=0755,nosuid tmpfs "$root/dev"
  make_root_devices "$root/dev"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  inside sh -c 'cat >/etc/resolv.conf' </etc/resolv.conf

  say "installing git"
  start=$(clock)
  if ! inside sh -c "$take_proxy"'export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends git' >"$work/apt-git.log" 2>&1 <<<"$proxies"; then
    tail -n 20 "$work/apt-git.log" >&2
    fail "apt-get could not install git in the root"
  fi
  took "apt-get install git" "$start"

  say "cloning $PLANNER_COMMIT"
  inside sh -c 'cat >/root/planner.bundle' <"$PLANNER_BUNDLE"
  inside git -c advice.detachedHead=false -c init.defaultBranch=main clone -q /root/planner.bundle /root/planner </dev/null
  inside rm /root/planner.bundle
  [ "$(inside git -C /root/planner rev-parse HEAD)" = "$PLANNER_COMMIT" ] || fail "the clone is not at $PLANNER_COMMIT"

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
  local test_status run_status end
  set +e
  timeout --kill-after=30 "$test_limit" chroot "$root" "${clean_env[@]}" sh -c "$take_proxy"'cd /root/planner && exec ./test.sh' \
    <<<"$proxies" 9<&- 2>&1 | phases | tee "$work/test.log"
  test_status=${PIPESTATUS[0]}
  set -e
  end=$(clock)
  if [ -s "$work/build.start" ]; then
    local build_start tests_start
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
  # stays, the window manager's close (Alt+F4) ends it, with status 0. The
  # check is given on the command line, and says itself what ./run.sh
  # printed when it fails; its log is in a folder only root may enter.
  local start_program
  start_program=$(
    cat <<'END'
log=$(mktemp -d)/run.log
failed() {
  echo "$1; ./run.sh printed:"
  tail -n 40 "$log"
  exit 1
}
cd /root/planner
./run.sh >"$log" 2>&1 </dev/null &
program=$!
shown=""
while [ -z "$shown" ]; do
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program"
    failed "./run.sh ended with status $? before its window showed"
  fi
  sleep 1
  shown=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n 1)
done
echo "the program's window shows: $(xprop -id "$shown" WM_CLASS)"
sleep 3
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program"
  failed "the program ended by itself with status $?"
fi
xdotool windowactivate --sync "$shown" key alt+F4
for _ in $(seq 30); do
  kill -0 "$program" 2>/dev/null || break
  sleep 1
done
if kill -0 "$program" 2>/dev/null; then
  kill "$program"
  failed "the program did not end when the window manager closed its window"
fi
wait "$program"
status=$?
[ "$status" -eq 0 ] || failed "the window manager closed it; it ended with status $status"
echo "the window manager closed it; it ended with status 0"
END
  )
  say "checking that ./run.sh builds and starts in the root"
  start=$(clock)
  set +e
  timeout --kill-after=30 "$run_limit" chroot "$root" "${clean_env[@]}" \
    /root/planner/tests/window_manager/run_with_window_manager.sh sh -c "$start_program" </dev/null 9<&- 2>&1
  run_status=$?
  set -e
  took "./run.sh (build, start)" "$start"
  [ "$run_status" -eq 0 ] || say "./run.sh did not build and start as it should (status $run_status)"
  echo "$test_status $run_status" >"$work/statuses"
}

if [ "${1:-}" = --in-namespace ]; then
  in_namespace
  exit 0
fi

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mount and unshare); run it as root"
[ -s "$keyring" ] || fail "$keyring is missing; install debian-archive-keyring"
for tool in unshare setpriv flock; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; install util-linux"
done
mirror=${PLANNER_DEBIAN_MIRROR:-}
if [ -z "$mirror" ] && ! mirror=$(debian_mirror /etc/apt); then
  fail "this machine's apt lists no Debian archive at an http:// or https:// URI (a deb source of a Debian release in /etc/apt/sources.list or /etc/apt/sources.list.d); name one with PLANNER_DEBIAN_MIRROR=URI"
fi
# apt's proxies, for the part in the namespaces.
PLANNER_HTTP_PROXY=$(apt_proxy http)
PLANNER_HTTPS_PROXY=$(apt_proxy https)
export PLANNER_HTTP_PROXY PLANNER_HTTPS_PROXY
if ! command -v debootstrap >/dev/null 2>&1; then
  say "installing debootstrap"
  { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null; } </dev/null ||
    fail "apt-get could not install debootstrap"
fi
commit=$(git rev-parse --verify -q HEAD) || fail "$repo has no commit to clone"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  say "note: uncommitted changes here are not part of the run; it clones $(git rev-parse --short HEAD)"

mkdir -p build/debian13
work=$(real_path build/debian13)
root=$work/root
# Where the namespace binds the root; empty here, and left so, as another
# run's namespace may use it at the same time.
mount_point=/run/planner-debian13
mkdir -m 0700 "$mount_point" 2>/dev/null || true
if [ ! -d "$mount_point" ] || [ -L "$mount_point" ]; then
  fail "$mount_point is not a folder"
fi
# The lock is held as long as a process of the run lives (the namespace's
# first process keeps the descriptor; the commands in the root do not).
: >>"$work/lock"
exec 9<"$work/lock"
if ! flock -n 9; then
  say "waiting for the run already working in $work to end"
  flock 9 &
  waiting=$!
  trap 'kill "$waiting" 2>/dev/null; exit 130' INT
  trap 'kill "$waiting" 2>/dev/null; exit 143' TERM
  wait "$waiting" || fail "could not lock $work/lock"
fi

finished=false
cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if ! $finished; then
    isolated_stop
    remove_unmounted "$root" || status=1
    rm -f "$work/planner.bundle"
    say "stopped before the end (status $status)"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

begin=$(clock)
remove_unmounted "$root" || fail "a root left by an earlier run could not be removed"
rm -f "$work/durations" "$work/statuses"
# The commit tested is fixed here, in a bundle outside the root that the
# clone in the root reads: a commit made here meanwhile changes nothing.
bundle=$work/planner.bundle
git bundle create "$bundle" HEAD 2>/dev/null || fail "could not bundle $commit"
commit=$(git bundle list-heads "$bundle" HEAD | awk '$2 == "HEAD" { print $1 }')
[ -n "$commit" ] || fail "the bundle of HEAD names no commit"

# The part in the namespaces ends with this script, even when it is killed.
# This script keeps the terminal, and Ctrl-C stops the run through its INT
# trap.
set +e
PLANNER_WORK=$work PLANNER_MOUNT_POINT=$mount_point PLANNER_MIRROR=$mirror PLANNER_COMMIT=$commit PLANNER_BUNDLE=$bundle \
  isolated_start "$BASH" "$repo/scripts/test-in-debian13.sh" --in-namespace
wait "$isolated_pid"
ns_status=$?
isolated_pid=""
set -e
[ -s "$work/statuses" ] || exit "$((ns_status == 0 ? 1 : ns_status))"
read -r test_status run_status <"$work/statuses"
took "in all" "$begin"

finished=true
rm -f "$bundle"
status=$test_status
[ "$status" -ne 0 ] || [ "$run_status" -eq 0 ] || status=1
if [ -n "${PLANNER_KEEP_ROOT:-}" ]; then
  say "kept $root (PLANNER_KEEP_ROOT)"
else
  remove_unmounted "$root" || status=1
fi
echo
echo "Durations in the Debian 13 root:"
sed 's/^/  /' "$work/durations"
if [ "$status" -eq 0 ]; then
  echo "$me: PASSED: ./test.sh passed and ./run.sh built and started the program in a fresh Debian 13 root (${commit:0:7})"
else
  echo "$me: FAILED: ./test.sh ended with status $test_status, the ./run.sh check with status $run_status, in a fresh Debian 13 root (${commit:0:7})"
fi
exit "$status"
