#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any is missing.
# With --tests also what the tests alone need: mkfs.ext4, mkfs.vfat,
# mkfs.exfat, exfat-fuse, fusefat, ntfs-3g, mkfs.btrfs and GLib's gio, for
# the trash tests' disk images (ext4, FAT and exFAT, the last mounted through
# FUSE where the kernel has no driver, FAT and NTFS through FUSE, and btrfs)
# and the desktop's own trash to compare with; a private X server, a window
# manager and the tools that drive and
# read its windows. Those last serve the window-manager test (and the X
# server one case of the start-up test) alone: when they cannot be
# installed, a warning says so and those are skipped. With --fuzz (for scripts/fuzz-build-file.sh) also clang and the
# sanitizer and libFuzzer runtime built for that clang. When the packages
# the build needs cannot be installed (neither root nor sudo, or apt-get
# fails), the script names them and the command that installs them, and
# stops.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-ipafont-gothic
  libacl1-dev libglib2.0-dev
)
window_manager_tools=()
fuzz=false
case "${1:-}" in
  --tests) packages+=(e2fsprogs dosfstools exfatprogs exfat-fuse fusefat ntfs-3g btrfs-progs libglib2.0-bin); window_manager_tools=(xvfb openbox xdotool x11-utils xauth) ;;
  --fuzz) fuzz=true; packages+=(clang) ;;
esac

# dpkg is asked once for all the packages named (every ./run.sh asks): it
# lists each package it knows, one line for each architecture it knows it
# in, and says of a name it does not know so on stderr, exiting with 1. A
# package it knows need not be installed (removed with its configuration
# left, for one). The last two words of its state say whether it is there:
# "ok installed", whatever the first one asks of it ("install", or "hold"
# for a package held at its version).
declare -A installed_packages=()
ask_dpkg() {
  local listed name status
  listed=$(dpkg-query -W -f='${Package} ${Status}\n' -- "$@" 2>/dev/null) || true
  while read -r name status; do
    [[ "$status" != *" ok installed" ]] || installed_packages[$name]=1
  done <<< "$listed"
}
installed() {
  [ -n "${installed_packages[$1]:-}" ]
}
# The runtime's package name carries clang's major version (14 on Debian 12,
# 19 on Debian 13), so it is asked of the clang installed, once there is one.
clang_runtime=""
find_clang_runtime() {
  local version
  if ! version=$(clang -dumpversion 2>/dev/null) || [ -z "$version" ]; then
    echo "setup.sh: clang is installed but does not tell its version (clang -dumpversion)" >&2
    exit 1
  fi
  clang_runtime=libclang-rt-${version%%.*}-dev
}
ask_dpkg "${packages[@]}" "${window_manager_tools[@]}"
if $fuzz && installed clang; then
  find_clang_runtime
  ask_dpkg "$clang_runtime"
  packages+=("$clang_runtime")
fi
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_tools=()
for p in "${window_manager_tools[@]}"; do
  installed "$p" || missing_tools+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_tools[@]} -eq 0 ] && exit 0

# The one command that installs the packages named, for the user to run.
advise() {
  echo "  sudo apt-get install $*"
  echo "(as root: apt-get install $*)"
}
stop() {
  local all=("${missing[@]}" "${missing_tools[@]}")
  echo "setup.sh: $1: ${all[*]}" >&2
  echo "Install them with:" >&2
  advise "${all[@]}" >&2
  exit 1
}
warn() {
  echo "setup.sh: warning: $1: ${missing_tools[*]}" >&2
  echo "The window-manager test will be skipped. Install them with:" >&2
  advise "${missing_tools[@]}" >&2
}

# apt-get's environment is set on the command line of env (as root) or of
# sudo, since sudo starts the command with a fresh environment: without
# DEBIAN_FRONTEND=noninteractive a package that asks a question would stop
# on its prompt. sudo takes such an assignment where its rule lets the user
# run any command (as Debian's sudo group does), or apt-get with SETENV or
# env_keep for the variable; "sudo env ..." would need a rule for env, that
# is for any command at all.
as_root=(env)
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    [ ${#missing[@]} -eq 0 ] || stop "missing packages, and neither root nor sudo to install them"
    warn "the window-manager test's tools are missing, and neither root nor sudo to install them"
    exit 0
  fi
  as_root=(sudo)
fi

# Another package manager (on a new machine, often the system's own
# automatic updates) may hold the package lock for minutes. apt's own wait
# (DPkg::Lock::Timeout) covers dpkg's lock alone, not the lists lock that
# "update" takes, and says nothing under -qq; so apt-get is run again while
# another process holds a lock ("Could not get lock"), for lock_wait seconds
# of the clock at most in the whole run (from the first lock met, however
# many apt-get commands meet one), saying once that it waits. A lock that
# cannot be taken for another reason (a lock file that may not be opened,
# for one) will not come free by waiting: that fails at once, as any other
# error. apt-get runs in the C locale, whose messages are apt's own English
# whatever the user's language, so a held lock is known by its words in any
# language; its lines are shown as it printed them.
lock_wait=600
lock_poll=5
lock_deadline=""
apt_get() {
  local errors now status
  while :; do
    status=0
    # apt-get's errors are kept to be looked at; what it prints goes on as usual.
    { errors=$("${as_root[@]}" LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>&1 1>&3 3>&-) || status=$?; } 3>&1
    if [ "$status" -ne 0 ] && [[ "$errors" == *"Could not get lock"* ]]; then
      now=$(date +%s)
      if [ -z "$lock_deadline" ]; then
        lock_deadline=$((now + lock_wait))
        echo "setup.sh: another package manager holds the package lock; waiting for it (at most $((lock_wait / 60)) minutes)" >&2
      fi
      if [ "$now" -lt "$lock_deadline" ]; then
        sleep "$lock_poll"
        continue
      fi
    fi
    [ -z "$errors" ] || printf '%s\n' "$errors" >&2
    return "$status"
  done
}

updated=false
install_packages() {
  echo "Installing: $*"
  if ! $updated; then
    apt_get update -qq || return 1
    updated=true
  fi
  apt_get install -y -qq --no-install-recommends "$@"
}
if [ ${#missing[@]} -gt 0 ] && ! install_packages "${missing[@]}"; then
  stop "apt-get could not install the missing packages"
fi
if $fuzz && [ -z "$clang_runtime" ]; then
  find_clang_runtime
  ask_dpkg "$clang_runtime"
  if ! installed "$clang_runtime"; then
    missing=("$clang_runtime")
    install_packages "$clang_runtime" || stop "apt-get could not install the missing packages"
  fi
fi
if [ ${#missing_tools[@]} -gt 0 ] && ! install_packages "${missing_tools[@]}"; then
  warn "apt-get could not install the window-manager test's tools"
fi
