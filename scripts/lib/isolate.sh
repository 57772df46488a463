# shellcheck shell=bash
# A command run apart from this machine, as scripts/test-in-debian13.sh runs
# everything that mounts or runs in its root, and the /dev that root gets.
# Sourced by that script (and its test), and by tests that run a program
# in a root of their own (tests/plain_root).
#
# isolated_start COMMAND [ARG...]: starts COMMAND in the background, in a
# mount, a process, an IPC and a host-name namespace of its own, in a
# session with no terminal, its input /dev/null; its output and errors are
# the caller's. Sets isolated_pid, for wait and isolated_stop.
#   setpriv: the namespaces end with the caller, even when it is killed.
#   Their first process is a shell that waits for COMMAND and ends on TERM,
#   and the kernel then ends every other process of theirs (COMMAND gets
#   back the INT and QUIT that a shell takes from what it starts in the
#   background). That shell leads a session of its own (setsid, in the
#   child unshare forks, which leads no process group and so never forks
#   again): nothing in the namespaces has the caller's terminal, which a
#   process of nobody's there could otherwise read or push a command line
#   into (TIOCSTI). The caller keeps the terminal.
isolated_pid=""
isolated_start() {
  setpriv --pdeathsig KILL -- \
    unshare --mount --ipc --uts --propagation private --pid --fork --mount-proc --kill-child=KILL -- \
    setsid "$BASH" -c 'trap "exit 143" TERM; env --default-signal=INT,QUIT "$@" & wait "$!"' namespace \
    "$@" </dev/null &
  isolated_pid=$!
}

# isolation_available [TOOL...]: whether isolated_start, and each TOOL
# named beside it, can be had here; when not, says why on standard output
# (not root, a tool missing, no namespaces to be made) and fails.
isolation_available() {
  local tool
  if [ "$(id -u)" -ne 0 ]; then
    echo "making the namespaces needs root"
    return 1
  fi
  for tool in setpriv unshare setsid "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "no $tool here"
      return 1
    fi
  done
  if ! unshare --mount --ipc --uts --propagation private --pid --fork --mount-proc true 2>/dev/null; then
    echo "no namespaces of their own can be made here (unshare)"
    return 1
  fi
}

# isolated_stop: ends the namespaces' first process, and so every process
# of theirs, and waits until all have ended (the kernel ends them before
# the first one). That first process ends at once on TERM once it has its
# trap (unshare then ends as it does, with no word of its own); KILL
# before that.
isolated_stop() {
  local first caught
  [ -n "$isolated_pid" ] || return 0
  first=$(cat "/proc/$isolated_pid/task/$isolated_pid/children" 2>/dev/null) || first=""
  read -r first _ <<<"$first" || true
  caught=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/${first:-0}/status" 2>/dev/null) || caught=""
  if [ -n "$caught" ] && (((16#$caught >> 14) & 1)); then
    kill -s TERM "$first" 2>/dev/null || true
  else
    kill -s KILL "${first:-$isolated_pid}" 2>/dev/null || true
  fi
  wait "$isolated_pid" 2>/dev/null || true
  isolated_pid=""
}

# The device nodes of a root's /dev: name, major and minor number. No
# terminal among them (no /dev/tty, no console): nothing in the root has a
# controlling terminal to reach through them.
root_device_nodes=("null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9")

# make_root_devices DEV: the nodes, folders and links of a root's /dev in
# DEV (a file system of its own, empty). Its pts and shm are the caller's
# to mount.
make_root_devices() {
  local node name major minor
  for node in "${root_device_nodes[@]}"; do
    read -r name major minor <<<"$node"
    mknod -m 0666 "$1/$name" c "$major" "$minor"
  done
  mkdir "$1/pts" "$1/shm"
  ln -s pts/ptmx "$1/ptmx"
  ln -s /proc/self/fd "$1/fd"
  ln -s /proc/self/fd/0 "$1/stdin"
  ln -s /proc/self/fd/1 "$1/stdout"
  ln -s /proc/self/fd/2 "$1/stderr"
}
