#!/usr/bin/env bash
# Runs scripts/setup.sh against a made-up package state: a dpkg-query of our
# own says which packages are missing, apt-get only records that it was
# called, and sudo is on the PATH only where a case wants it. As root the
# script runs as nobody, as a user who can install nothing would run it.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$script" "$work/setup.sh"

# Fake tools: missing packages are named in $work/missing; apt-get notes its
# arguments in $work/apt.log and fails when $work/apt-fails exists.
mkdir "$work/bin" "$work/sudo-bin"
for tool in id grep; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
cat > "$work/bin/dpkg-query" <<FAKE
#!$BASH
for name in \$(< "$work/missing"); do [ "\${@: -1}" = "\$name" ] && exit 1; done
printf 'install ok installed'
FAKE
cat > "$work/bin/apt-get" <<FAKE
#!$BASH
echo "\$*" >> "$work/apt.log"
[ ! -e "$work/apt-fails" ]
FAKE
cat > "$work/sudo-bin/sudo" <<FAKE
#!$BASH
exec "\$@"
FAKE
chmod 755 "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/sudo-bin/sudo"
touch "$work/apt.log" && chmod 666 "$work/apt.log"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "skipped: run as root, and no setpriv or no user nobody to run the script as"
    exit 77
  fi
  as_user=("$(command -v setpriv)" --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

failures=0
# check WHAT MISSING ARGS SUDO|NOSUDO STATUS APT_FAILS APT_CALL|none OUTPUT...
check() {
  local what=$1 missing=$2 args=$3 path=$work/bin want_status=$5 apt_fails=$6 want_apt=$7
  [ "$4" = sudo ] && path=$work/sudo-bin:$work/bin
  echo "$missing" > "$work/missing"
  : > "$work/apt.log"
  rm -f "$work/apt-fails"
  [ "$apt_fails" = yes ] && touch "$work/apt-fails"
  local output status
  # shellcheck disable=SC2086  # no argument at all when $args is empty
  output=$(env -i PATH="$path" "${as_user[@]}" "$BASH" "$work/setup.sh" $args 2>&1)
  status=$?
  local wrong=""
  [ "$status" -eq "$want_status" ] || wrong+=" exit status $status, not $want_status;"
  local apt
  apt=$(cat "$work/apt.log")
  if [ "$want_apt" = none ]; then
    [ -z "$apt" ] || wrong+=" apt-get was called: $apt;"
  else
    [[ "$apt" == *"$want_apt"* ]] || wrong+=" apt-get was not called with '$want_apt': $apt;"
  fi
  shift 7
  for line in "$@"; do
    [[ "$output" == *"$line"* ]] || wrong+=" no '$line' in the output;"
  done
  if [ -n "$wrong" ]; then
    echo "FAILED: $what:$wrong"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

# The user's own state: everything is there, nothing to do.
check "all installed" "" "--tests" nosudo 0 no none
check "a build package missing, no root, no sudo" "cmake" "" nosudo 1 no none \
  "missing packages, and neither root nor sudo" "  sudo apt-get install cmake" \
  "(as root: apt-get install cmake)"
check "build and tool packages missing, no root, no sudo" "cmake xdotool" "--tests" nosudo 1 no none \
  "  sudo apt-get install cmake xdotool"
check "a window-manager tool missing, no root, no sudo" "xdotool" "--tests" nosudo 0 no none \
  "warning: the window-manager test's tools are missing" "xdotool" \
  "The window-manager test will be skipped" "  sudo apt-get install xdotool"
check "a window-manager tool missing without --tests" "xdotool" "" nosudo 0 no none
check "a build package installed through sudo" "cmake" "" sudo 0 no "install -y -qq --no-install-recommends cmake"
check "apt-get fails on a build package" "cmake" "" sudo 1 yes "update" \
  "apt-get could not install the missing packages" "  sudo apt-get install cmake"
check "apt-get fails on a window-manager tool" "xvfb" "--tests" sudo 0 yes "update" \
  "warning: apt-get could not install the window-manager test's tools: xvfb" \
  "The window-manager test will be skipped"

[ "$failures" -eq 0 ]
