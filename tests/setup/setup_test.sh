#!/usr/bin/env bash
# Runs scripts/setup.sh against a made-up package state: a dpkg-query of our
# own says which packages are missing, apt-get only records that it was
# called, and sudo is on the PATH only where a case wants it. As root the
# script runs as nobody, as a user who can install nothing would run it; an
# id of our own makes it believe it is root where a case wants that.
set -u
script=$1
# shellcheck source=../shards.sh
. "$(dirname "$0")/../shards.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$script" "$work/setup.sh"
# Root's environment holds a proxy with its password, under names in each
# case people write them: what the script starts as nobody sees none of it.
proxy=http://planner:root-proxy-secret@proxy.example.org:3128/
proxy_variables="http_proxy HTTPS_PROXY All_Proxy ftp_proxy no_proxy"
for proxy_name in $proxy_variables; do export "$proxy_name=$proxy"; done

# Fake tools: missing packages are named in $work/missing, those dpkg knows
# (removed, with their configuration left) as NAME:removed, those installed
# and held at their version as NAME:held, those whose unpacking stopped
# half-way as NAME:half, the others unknown to it; apt-get notes its
# arguments in $work/apt.log and fails when $work/apt-fails exists, and
# fails on a lock held by another package manager as many times as
# $work/locked says (or always, with "always"; with "denied", on a lock file
# it may not open); a second number there is the lock the next apt-get
# command meets once this one got through, and so on. apt-get speaks the
# language its locale variables ask for, as the real one does; the holder
# of the lock is named unless $work/holder says unnamed. It notes in
# $work/frontend the DEBIAN_FRONTEND it sees, and sudo hands it only what
# the real one would (see there). The clock is $work/clock, in seconds: date
# reads it, and sleep notes how long it was asked to sleep and moves the
# clock on by that, or, when $work/sleep-takes lists times, by the next of
# them (the last one again and again): so the clock jumps through a long
# wait in a few sleeps and still lands on the deadline. clang tells the
# version in $work/clang-version. dpkg-query and apt-get note in
# $work/proxies each of those proxy variables they were started with. The
# fakes are sh scripts, started several times faster than bash, and start
# no program of their own but the command sudo runs: every case runs the
# script, and the script its fakes, again.
mkdir "$work/bin" "$work/sudo-bin" "$work/root-bin"
cat > "$work/proxies.sh" <<FAKE
for proxy_name in $proxy_variables; do
  eval "[ -z \"\\\${\$proxy_name+set}\" ]" || echo "\$proxy_name" >> "$work/proxies"
done
FAKE
ln -s "$(command -v id)" "$work/bin/id"
cat > "$work/bin/sleep" <<FAKE
#!/bin/sh
echo "\$1" >> "$work/slept"
read -r takes rest < "$work/sleep-takes"
[ -z "\$rest" ] || echo "\$rest" > "$work/sleep-takes"
read -r now < "$work/clock"
echo \$((now + \${takes:-\$1})) > "$work/clock"
FAKE
cat > "$work/bin/date" <<FAKE
#!/bin/sh
read -r now < "$work/clock"
[ "\$1" = +%s ] && echo "\$now"
FAKE
# As dpkg-query -W does: a line for each package it knows, in an order of its
# own (here the reverse of the names'); for a name it does not know, words
# on stderr and, at the end, status 1.
cat > "$work/bin/dpkg-query" <<FAKE
#!/bin/sh
# What of a terminal the script reaches, noted for the case to check.
terminal() {
  read -r stat < /proc/self/stat
  set -- \${stat##*) }
  [ "\$5" = 0 ] || echo "a controlling terminal"
  true 2>/dev/null </dev/tty && echo "/dev/tty opens"
  [ -t 0 ] && echo "a terminal as its input"
}
terminal >> "$work/terminal"
. "$work/proxies.sh"
if [ "\$1 \$2 \$3" != '-W -f=\${Package} \${Status}\\n --' ]; then
  echo "dpkg-query (fake): not asked as the test knows: \$*" >&2
  exit 2
fi
shift 3
read -r missing < "$work/missing"
known="" status=0
for name; do
  case " \$missing " in
    *" \$name "*) echo "dpkg-query: no packages found matching \$name" >&2; status=1 ;;
    *" \$name:removed "*) known="\$name deinstall ok config-files
\$known" ;;
    *" \$name:held "*) known="\$name hold ok installed
\$known" ;;
    *" \$name:half "*) known="\$name install ok half-installed
\$known" ;;
    *) known="\$name install ok installed
\$known" ;;
  esac
done
printf %s "\$known"
exit \$status
FAKE
# Root, as far as the script can tell, with the env every system has.
printf '#!/bin/sh\necho 0\n' > "$work/root-bin/id"
ln -s "$(command -v env)" "$work/root-bin/env"
{ echo "#!/bin/sh"; echo "work=$(printf %q "$work")"; cat; } > "$work/bin/apt-get" <<'FAKE'
echo "${DEBIAN_FRONTEND-unset}" >> "$work/frontend"
. "$work/proxies.sh"
# apt's messages come in the language gettext picks: the locale of LC_ALL,
# LC_MESSAGES or LANG, the first one set, or the first language LANGUAGE
# lists that apt has texts for; in the C locale English, whatever LANGUAGE
# says. The texts are apt's own (libapt-pkg's catalogues of apt 2.6, with
# glibc's for the system's error), Japanese having none for the lock held by
# a process apt names. apt names none when the holder's lock does not say
# its process (an open-file-description lock, for one).
locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
language=en
if [ "$locale" != C ] && [ "$locale" != POSIX ]; then
  set -f
  IFS=:
  for one in ${LANGUAGE:-$locale}; do
    case ${one%%[_.@]*} in ja|de|en) language=${one%%[_.@]*}; break ;; esac
  done
  unset IFS
fi
lock=/var/lib/dpkg/lock-frontend
case $language in
  ja)
    held_by="Could not get lock $lock. It is held by process 4242 (unattended-upgr)"
    held="ロック $lock が取得できませんでした - open (11: リソースが一時的に利用できません)"
    in_use="Unable to acquire the dpkg frontend lock ($lock), is another process using it?"
    denied="ロックファイル $lock をオープンできません - open (13: 許可がありません)"
    root="Unable to acquire the dpkg frontend lock ($lock), are you root?" ;;
  de)
    held_by="Sperre $lock konnte nicht erlangt werden. Sie wird von Prozess 4242 (unattended-upgr) gehalten."
    held="Sperre $lock konnte nicht erlangt werden. - open (11: Die Ressource ist zur Zeit nicht verfügbar)"
    in_use="Erlangen der Sperre für die Dpkg-Oberfläche ($lock) nicht möglich; wird sie von einem anderen Prozess verwendet?"
    denied="Sperrdatei $lock konnte nicht geöffnet werden. - open (13: Keine Berechtigung)"
    root="Erlangen der Sperre für die Dpkg-Oberfläche ($lock) nicht möglich; sind Sie root?" ;;
  *)
    held_by="Could not get lock $lock. It is held by process 4242 (unattended-upgr)"
    held="Could not get lock $lock - open (11: Resource temporarily unavailable)"
    in_use="Unable to acquire the dpkg frontend lock ($lock), is another process using it?"
    denied="Could not open lock file $lock - open (13: Permission denied)"
    root="Unable to acquire the dpkg frontend lock ($lock), are you root?" ;;
esac
read -r holder < "$work/holder"
[ "$holder" = unnamed ] && held_by=$held
read -r locked later < "$work/locked"
if [ "$locked" = denied ]; then
  printf 'E: %s\nE: %s\n' "$denied" "$root" >&2
  exit 100
fi
if [ "$locked" = always ] || [ "${locked:-0}" -gt 0 ]; then
  [ "$locked" = always ] || echo "$((locked - 1)) $later" > "$work/locked"
  printf 'E: %s\nE: %s\n' "$held_by" "$in_use" >&2
  exit 100
fi
echo "$later" > "$work/locked"
echo "$*" >> "$work/apt.log"
[ ! -e "$work/apt-fails" ]
FAKE
cat > "$work/bin/clang" <<FAKE
#!/bin/sh
[ "\$1" = -dumpversion ] && read -r v < "$work/clang-version" && echo "\$v"
FAKE
{ echo "#!/bin/sh"; echo "env=$(printf %q "$(command -v env)")"; cat; } > "$work/sudo-bin/sudo" <<'FAKE'
# As sudo with env_reset: the command starts from an environment of its own,
# which keeps the user's locale variables (and here PATH, where the real one
# puts secure_path, so that the fakes are found) and takes the VAR=VALUE
# arguments given before the command (they come after those kept, and win).
for name in PATH LANG LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES \
    LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
  eval "[ -z \"\${$name+set}\" ] || set -- \"$name=\$$name\" \"\$@\""
done
exec "$env" -i "$@"
FAKE
chmod 755 "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/bin/sleep" "$work/bin/date" "$work/bin/clang" \
  "$work/sudo-bin/sudo" "$work/root-bin/id"
state=("$work/apt.log" "$work/locked" "$work/slept" "$work/clock" "$work/sleep-takes" "$work/clang-version"
  "$work/frontend" "$work/holder" "$work/terminal" "$work/proxies")
touch "${state[@]}" && chmod 666 "${state[@]}"

# The script runs in a session of its own, with no controlling terminal and
# /dev/null as its input: as root it runs as nobody, and a process of
# nobody's that shares root's terminal could read what root types there or
# push a command line into it (TIOCSTI).
as_user=("$(command -v setsid)" --wait)
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "skipped: run as root, and no setpriv or no user nobody to run the script as"
    exit 77
  fi
  as_user+=("$(command -v setpriv)" --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

failures=0
# [LOCKED="N|always|denied..."] [SLEPT=SECONDS] [SLEEP_TAKES="SECONDS..."] [WAITED=SECONDS]
# [ONCE=TEXT] [CLANG=VERSION] [LOCALE="VAR=VALUE..."] [HOLDER=named|unnamed]
#   SLEPT is the sum of the sleeps asked for, WAITED the time the clock
#   moved on (SLEPT unless given). Every apt-get command, through sudo as
#   well, must see DEBIAN_FRONTEND=noninteractive.
#   With TERMINAL=yes the case runs under a terminal of its own, as when
#   the tests are started from one. In every case, what the script starts
#   must reach no terminal and see no proxy of root's environment.
#   check WHAT MISSING ARGS SUDO|NOSUDO|ROOT STATUS APT_FAILS APT_CALL|none OUTPUT...
check() {
  in_this_shard || return 0
  local what=$1 missing=$2 args=$3 path=$work/bin want_status=$5 apt_fails=$6 want_apt=$7
  [ "$4" = sudo ] && path=$work/sudo-bin:$work/bin
  [ "$4" = root ] && path=$work/root-bin:$work/bin
  echo "$missing" > "$work/missing"
  echo "${LOCKED:-0}" > "$work/locked"
  : > "$work/slept"
  echo 1700000000 > "$work/clock"
  echo "${SLEEP_TAKES:-}" > "$work/sleep-takes"
  echo "${CLANG:-14.0.6}" > "$work/clang-version"
  echo "${HOLDER:-named}" > "$work/holder"
  local locale_vars
  read -r -a locale_vars <<< "${LOCALE:-}"
  : > "$work/apt.log"
  : > "$work/frontend"
  : > "$work/terminal"
  : > "$work/proxies"
  rm -f "$work/apt-fails"
  [ "$apt_fails" = yes ] && touch "$work/apt-fails"
  local output status command
  # shellcheck disable=SC2206  # no argument at all when $args is empty
  command=(env -i PATH="$path" "${locale_vars[@]}" "${as_user[@]}" "$BASH" "$work/setup.sh" $args)
  if [ -n "${TERMINAL:-}" ]; then
    output=$(SHELL=$BASH script -qefc "$(printf '%q ' "${command[@]}") 2>&1 </dev/null" /dev/null </dev/null)
  else
    output=$("${command[@]}" 2>&1 </dev/null)
  fi
  status=$?
  local wrong=""
  [ "$status" -eq "$want_status" ] || wrong+=" exit status $status, not $want_status;"
  local apt
  apt=$(< "$work/apt.log")
  if [ "$want_apt" = none ]; then
    [ -z "$apt" ] || wrong+=" apt-get was called: $apt;"
  else
    [[ "$apt" == *"$want_apt"* ]] || wrong+=" apt-get was not called with '$want_apt': $apt;"
  fi
  local reached
  reached=$(< "$work/terminal")
  [ -z "$reached" ] || wrong+=" the script reached a terminal: ${reached//$'\n'/, };"
  local proxies
  proxies=$(sort -u "$work/proxies")
  [ -z "$proxies" ] || wrong+=" what the script started saw root's proxy in ${proxies//$'\n'/, };"
  local frontend
  while read -r frontend; do
    [ "$frontend" = noninteractive ] || { wrong+=" apt-get saw DEBIAN_FRONTEND=$frontend;"; break; }
  done < "$work/frontend"
  local slept=0 one
  while read -r one; do slept=$((slept + one)); done < "$work/slept"
  [ "$slept" -eq "${SLEPT:-0}" ] || wrong+=" slept $slept s, not ${SLEPT:-0};"
  local now
  read -r now < "$work/clock"
  [ $((now - 1700000000)) -eq "${WAITED:-${SLEPT:-0}}" ] ||
    wrong+=" waited $((now - 1700000000)) s by the clock, not ${WAITED:-${SLEPT:-0}};"
  if [ -n "${ONCE:-}" ]; then
    local rest=${output#*"$ONCE"}
    [ "$rest" != "$output" ] && [[ "$rest" != *"$ONCE"* ]] || wrong+=" '$ONCE' not once in the output;"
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
if command -v script >/dev/null; then
  TERMINAL=yes check "all installed, started from a terminal" "" "--tests" nosudo 0 no none
else
  echo "skipped: all installed, started from a terminal (no script(1) to make one)"
fi
check "a build package missing, no root, no sudo" "cmake" "" nosudo 1 no none \
  "missing packages, and neither root nor sudo" "  sudo apt-get install cmake" \
  "(as root: apt-get install cmake)"
check "build and tool packages missing, no root, no sudo" "cmake xdotool" "--tests" nosudo 1 no none \
  "  sudo apt-get install cmake xdotool"
check "a window-manager tool missing, no root, no sudo" "xdotool" "--tests" nosudo 0 no none \
  "warning: the window-manager test's tools are missing" "xdotool" \
  "The window-manager test will be skipped" "  sudo apt-get install xdotool"
check "a window-manager tool missing without --tests" "xdotool" "" nosudo 0 no none
check "build packages dpkg knows but not installed, and one it does not know, no root, no sudo" \
  "qt6-base-dev g++:removed xdotool:removed" "--tests" nosudo 1 no none \
  "  sudo apt-get install g++ qt6-base-dev xdotool"
# A package held at its version is installed all the same: nothing to ask
# of apt-get or of the user.
for who in nosudo root; do
  check "packages on hold are installed ($who)" "cmake:held xdotool:held" "--tests" $who 0 no none
done
# A package whose unpacking stopped half-way is not installed: it is asked
# of the user, or installed again.
check "a build package half-installed, no root, no sudo" "cmake:half" "" nosudo 1 no none \
  "missing packages, and neither root nor sudo" "  sudo apt-get install cmake"
check "a build package half-installed, as root" "cmake:half" "" root 0 no "install -y -qq --no-install-recommends cmake"
check "a build package installed through sudo" "cmake" "" sudo 0 no "install -y -qq --no-install-recommends cmake"
# As root apt-get runs without sudo, with the same environment.
check "a build package installed as root" "cmake" "" root 0 no "install -y -qq --no-install-recommends cmake"
check "apt-get fails on a build package" "cmake" "" sudo 1 yes "update" \
  "apt-get could not install the missing packages" "  sudo apt-get install cmake"
check "apt-get fails on a window-manager tool" "xvfb" "--tests" sudo 0 yes "update" \
  "warning: apt-get could not install the window-manager test's tools: xvfb" \
  "The window-manager test will be skipped"
# clang and its runtime serve the fuzz script alone, the runtime's name
# following the version of the clang installed (Debian 12's, Debian 13's).
check "clang and its runtime missing without --fuzz" "clang libclang-rt-14-dev" "--tests" sudo 0 no none
for clang in 14.0.6 19.1.7; do
  rt=libclang-rt-${clang%%.*}-dev
  CLANG=$clang check "--fuzz, clang $clang installed, its runtime missing" "$rt" "--fuzz" sudo 0 no \
    "install -y -qq --no-install-recommends $rt"
  CLANG=$clang check "--fuzz, clang $clang and its runtime missing: clang first" "clang $rt" "--fuzz" sudo 0 no \
    "install -y -qq --no-install-recommends clang"$'\n'"install -y -qq --no-install-recommends $rt"
done
CLANG=19.1.7 check "--fuzz, clang 19.1.7 and its runtime installed" "libclang-rt-14-dev" "--fuzz" sudo 0 no none

# Another package manager holds the lock: the script waits for it, saying
# so once, for ten minutes of the clock at most in the whole run, then goes
# on or stops as usual. A lock it may not take at all is an error like any
# other.
LOCKED=3 SLEPT=15 ONCE="waiting for it" check "the lock is held a while, then freed" "cmake" "" sudo 0 no \
  "install -y -qq --no-install-recommends cmake" \
  "setup.sh: another package manager holds the package lock; waiting for it (at most 10 minutes)"
SLEEP_TAKES="590 5" LOCKED=always SLEPT=15 WAITED=600 check "the lock is held past the wait" "cmake" "" sudo 1 no none \
  "waiting for it (at most 10 minutes)" "Could not get lock /var/lib/dpkg/lock-frontend" \
  "apt-get could not install the missing packages" "  sudo apt-get install cmake"
SLEEP_TAKES=100 LOCKED=always SLEPT=30 WAITED=600 ONCE="waiting for it" check "the lock is held, and each sleep takes longer" \
  "cmake" "" sudo 1 no none "Could not get lock" "apt-get could not install the missing packages"
SLEEP_TAKES=100 LOCKED="2 always" SLEPT=30 WAITED=600 ONCE="waiting for it" \
  check "the lists lock is held a while, then the dpkg lock past the wait" "cmake" "" sudo 1 no "update -qq" \
  "Could not get lock" "apt-get could not install the missing packages"
SLEPT=0 check "apt-get fails otherwise: no wait" "cmake" "" sudo 1 yes "update" \
  "apt-get could not install the missing packages"
LOCKED=denied SLEPT=0 check "the lock file may not be opened: no wait" "cmake" "" sudo 1 no none \
  "Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)" \
  "apt-get could not install the missing packages" "  sudo apt-get install cmake"
# apt-get speaks the user's language: the held lock is known in any, named
# holder or not, and a lock file it may not open still stops the script at
# once, with apt-get's own words.
for row in "LANG=ja_JP.UTF-8;unnamed" "LC_ALL=de_DE.UTF-8 LANG=ja_JP.UTF-8;named" \
    "LANG=C.UTF-8 LANGUAGE=fr:de;unnamed"; do
  locale=${row%;*} holder=${row#*;}
  LOCALE=$locale HOLDER=$holder LOCKED=3 SLEPT=15 ONCE="waiting for it" \
    check "the lock is held a while ($holder holder) under $locale" "cmake" "" sudo 0 no \
    "install -y -qq --no-install-recommends cmake" "waiting for it (at most 10 minutes)"
done
LOCALE=LANG=ja_JP.UTF-8 HOLDER=unnamed LOCKED=3 SLEPT=15 ONCE="waiting for it" \
  check "the lock is held a while (unnamed holder) under LANG=ja_JP.UTF-8, as root" "cmake" "" root 0 no \
  "install -y -qq --no-install-recommends cmake" "waiting for it (at most 10 minutes)"
for locale in "LANG=ja_JP.UTF-8" "LC_ALL=de_DE.UTF-8"; do
  LOCALE=$locale LOCKED=denied SLEPT=0 check "the lock file may not be opened under $locale: no wait" "cmake" "" sudo 1 no none \
    " - open (13: " "apt-get could not install the missing packages"
done

shard_ran_some || failures=$((failures + 1))
[ "$failures" -eq 0 ]
