#!/usr/bin/env bash
# The parts of scripts/test-in-debian13.sh that can be shown without making
# a Debian root (scripts/lib):
#   mirror LIB  the Debian archive it takes from apt's sources, and the
#               proxy it passes on from apt's configuration;
#   mounts LIB  what it finds mounted below a root and removes, on a small
#               root whose real path holds a space, a tab and a backslash,
#               reached through a link (as root, in a mount namespace of its
#               own, so that nothing of it outlives the test; exits 77,
#               skipped, where it cannot);
#   isolation LIB  how the part in the namespaces is started, from a
#               terminal of the test's own (script(1)), and the /dev it
#               makes in the root (as root, where namespaces can be made;
#               skipped otherwise).
#   The mirror's cases run in shards (tests/shards.sh).
set -u
mode=$1
lib=$2
# shellcheck source=../shards.sh
. "$(dirname "$0")/../shards.sh"
failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %q\n  got:      %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

mirror_cases() {
  # shellcheck source=../../scripts/lib/debian-mirror.sh
  . "$lib/debian-mirror.sh"
  apt=$(mktemp -d)
  said=$(mktemp)
  locales=$(mktemp -d)
  trap 'rm -rf "$apt" "$said" "$locales"' EXIT
  # What apt knows of the sources it has fetched, as its indextargets gives
  # it (type, Origin, URI): $origins, one a line, nothing unless a case says.
  debian_mirror_index_targets() {
    check "apt is asked of the folder read" "$apt" "$1"
    printf '%s' "${origins:-}"
  }
  # A locale whose collation is the reverse of the bytes' order, made here
  # with glibc's localedef (the locales a machine has installed may all
  # collate as the bytes do). A shell reads LOCPATH as it starts.
  reversed=(env -u LC_ALL LOCPATH="$locales" LC_COLLATE=reversed)
  make_reversed_locale() {
    local i
    {
      printf '<code_set_name> REVERSED\n<escape_char> /\n<mb_cur_max> 1\n<mb_cur_min> 1\nCHARMAP\n'
      for i in $(seq 1 127); do printf '<U%04X> /x%02x\n' "$i" "$i"; done
      printf 'END CHARMAP\n'
    } >"$locales/charmap"
    {
      printf 'escape_char /\nLC_COLLATE\norder_start forward\n'
      for i in $(seq 127 -1 1); do printf '<U%04X>\n' "$i"; done
      printf 'order_end\nEND LC_COLLATE\n'
    } >"$locales/source"
    # It warns of the categories left out, and says so in its status.
    localedef -c -f "$locales/charmap" -i "$locales/source" "$locales/reversed" >/dev/null 2>&1
    mkdir "$locales/probe"
    : >"$locales/probe/a" && : >"$locales/probe/b"
    # shellcheck disable=SC2016  # expanded by that shell
    [ "$("${reversed[@]}" "$BASH" -c 'cd "$1" && echo *' _ "$locales/probe")" = "b a" ]
  }
  # [origins=LINES] [SAID=TEXT] [REVERSED=yes] case_of NAME EXPECTED FILE CONTENT [FILE CONTENT]...:
  # apt's folder holding just those files; EXPECTED is the mirror, or
  # "none"; what the function says on stderr is TEXT, or nothing. With
  # REVERSED=yes the function runs in a shell of the reversed locale (where
  # apt is asked nothing).
  case_of() {
    in_this_shard || return 0
    local name=$1 expected=$2 got status
    if [ -n "${REVERSED:-}" ] && ! make_reversed_locale; then
      echo "skipped: $name (localedef made no locale that collates against the bytes' order)"
      return 0
    fi
    shift 2
    rm -rf "${apt:?}"/*
    mkdir "$apt/sources.list.d"
    while [ $# -gt 0 ]; do
      printf '%s' "$2" >"$apt/$1"
      shift 2
    done
    if [ -n "${REVERSED:-}" ]; then
      # shellcheck disable=SC2016  # expanded by that shell
      got=$("${reversed[@]}" "$BASH" -c '. "$1/debian-mirror.sh"
        debian_mirror_index_targets() { echo "apt asked" >&2; }
        debian_mirror "$2"' _ "$lib" "$apt" 2>"$said")
    else
      got=$(debian_mirror "$apt" 2>"$said")
    fi
    status=$?
    check "$name: what it says" "${SAID:-}" "$(cat "$said")"
    if [ "$expected" = none ]; then
      check "$name: fails" 1 "$status"
      check "$name: prints nothing" "" "$got"
    else
      check "$name" "$expected" "$got"
      check "$name: status" 0 "$status"
    fi
  }
  local security='Types: deb
URIs: http://security.example.org/debian-security
Suites: bookworm-security
Components: main
'
  local other='Types: deb
URIs: http://other.example.net/node
Suites: nodistro
Components: main
'
  case_of "deb822: the release's source, not the security one before it, nor a source of another system" \
    http://one.example.org/debian \
    sources.list.d/a-other.sources "$other" \
    sources.list.d/debian.sources "$security
# comment
Types: deb-src deb
URIs: http://one.example.org/debian http://two.example.org/debian
Suites: bookworm bookworm-updates
Components: main
"
  case_of "deb822: a source switched off is passed over; fields on the next line, names in any case" \
    http://cont.example.com/debian \
    sources.list.d/debian.sources "Types: deb
URIs: http://off.example.org/debian
Suites: trixie
Enabled: no

types: deb
uris:
 http://cont.example.com/debian
suites: trixie
"
  case_of "deb822: sources of source packages alone are passed over" none \
    sources.list.d/debian.sources "Types: deb-src
URIs: http://src.example.org/debian
Suites: trixie
"
  case_of "one line: options and comments, sources.list before the folder" http://list.example.net/debian \
    sources.list "# deb http://commented.example.org/debian bookworm main
deb-src http://src.example.org/debian bookworm main
deb http://security.example.org/debian-security bookworm-security main
  deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg arch=amd64] http://list.example.net/debian trixie main
" \
    sources.list.d/debian.sources "Types: deb
URIs: http://later.example.org/debian
Suites: trixie
"
  case_of "one line: a .list file of the folder" http://dir.example.org/debian \
    sources.list.d/other.list "deb http://other.example.net/node nodistro main
" \
    sources.list.d/z.list "deb http://dir.example.org/debian sid main
" \
    sources.list.d/y.list.disabled "deb http://disabled.example.org/debian sid main
"
  case_of "none: only security and other systems' sources" none \
    sources.list.d/debian.sources "$security
$other"
  case_of "none: no sources at all" none

  # Other archives name their suites as Debian's do, and their files sort
  # before debian.sources: Debian's is the one signed by its archive
  # keyring, named exactly, in either form, in either format.
  local keyrings=/usr/share/keyrings
  case_of "signed: Debian's keyring (.gpg) in a deb822 stanza, after others with Debian's suite names" \
    http://deb.example.org/debian \
    sources.list.d/a-browser.list "deb [arch=amd64 signed-by=$keyrings/browser.gpg] http://browser.example.com/apt stable main
" \
    sources.list.d/code.sources "Types: deb
URIs: https://editor.example.com/repo
Suites: bookworm
Components: main
Signed-By: $keyrings/editor.gpg
" \
    sources.list.d/debian.sources "Types: deb
URIs: http://deb.example.org/debian
Suites: bookworm bookworm-updates
Signed-By: $keyrings/debian-archive-keyring.gpg
"
  case_of "signed: Debian's keyring (.pgp) in a one-line source's list of keyrings, not a name that only holds it" \
    https://signed.example.org/debian \
    sources.list "deb [signed-by=/opt/tool/debian-archive-keyring.gpg] http://tool.example.com/apt trixie main
deb [signed-by=$keyrings/debian-archive-keyring.gpg.old] http://old.example.com/apt trixie main
deb [ arch=amd64 signed-by=$keyrings/extra.pgp,$keyrings/debian-archive-keyring.pgp ] https://signed.example.org/debian trixie main
" \
    sources.list.d/containers.sources "Types: deb
URIs: http://containers.example.net/debian
Suites: trixie
Signed-By: $keyrings/containers.gpg
 $keyrings/debian-archive-keyring.gpg.sig
"
  # Where none is signed so, the one whose Release file, fetched by apt,
  # says Origin: Debian; apt may add a slash to the URI.
  origins=$'deb\tVendor\thttp://browser.example.com/apt\ndeb-src\tDebian\thttp://src.example.org/debian\ndeb\t$(ORIGIN)\thttp://new.example.org/debian\ndeb\tDebian\thttp://mirror.example.org/debian/\n' \
    case_of "apt's origin: Debian's archive as apt knows it, after other archives" http://mirror.example.org/debian \
    sources.list "deb http://browser.example.com/apt stable main
deb http://src.example.org/debian trixie main
deb http://new.example.org/debian trixie main
deb http://mirror.example.org/debian trixie main
"
  origins=$'deb\tVendor\thttp://browser.example.com/apt\n' \
    case_of "apt's origin: none is Debian's, the first source of a Debian suite" http://browser.example.com/apt \
    sources.list "deb http://browser.example.com/apt stable main
deb http://mirror.example.org/debian trixie main
"

  # Enabled is read as apt reads a boolean: off for its words for false in
  # any case and for a number C reads as 0, on for anything else.
  local value want
  for value in no False OFF without disable 0 00 0x0 -0 yes true on 1 -1 maybe; do
    case "$value" in no | False | OFF | without | disable | 0 | 00 | 0x0 | -0) want=http://on.example.org/debian ;;
      *) want=http://switched.example.org/debian ;;
    esac
    case_of "Enabled: $value" "$want" sources.list.d/debian.sources "Types: deb
URIs: http://switched.example.org/debian
Suites: trixie
Signed-By: $keyrings/debian-archive-keyring.gpg
Enabled: $value

Types: deb
URIs: http://on.example.org/debian
Suites: trixie
"
  done

  # apt ends a stanza at an empty line alone (a carriage return aside): a
  # line of blanks goes on the field before it, and a field given again
  # takes its last value. A comment is dropped first, and ends nothing.
  local blanks=$' \t' return=$'\r'
  case_of "a line of blanks ends no stanza" http://second.example.org/debian \
    sources.list.d/debian.sources "Types: deb
URIs: http://first.example.org/debian
Suites: trixie
Signed-By: $keyrings/debian-archive-keyring.gpg
$blanks
# Enabled: no
URIs: http://second.example.org/debian
$return
Types: deb
URIs: http://third.example.org/debian
Suites: trixie
Signed-By: $keyrings/debian-archive-keyring.gpg
"

  # A line led by a tab goes on the field before it too, and a comment
  # between a field and its next line is dropped before the stanza is read.
  local tab=$'\t'
  case_of "a field's next line led by a tab" http://tab.example.org/debian \
    sources.list.d/debian.sources "Types: deb
URIs:
${tab}http://tab.example.org/debian
Suites: trixie
Signed-By:
${tab}$keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://after.example.org/debian
Suites: trixie
Signed-By: $keyrings/debian-archive-keyring.gpg
"
  case_of "a comment between a field and its next line" http://commented.example.org/debian \
    sources.list "deb http://unsigned.example.org/debian trixie main
" \
    sources.list.d/debian.sources "Types: deb
URIs: http://commented.example.org/debian
Suites: trixie
Signed-By:
# Debian's own keyring
 $keyrings/debian-archive-keyring.gpg
"
  # apt reads the folder's files in the order of their names' bytes, in
  # whatever locale the script runs: here one that puts them the other way.
  REVERSED=yes case_of "the folder's files in the bytes' order under a locale that collates otherwise" \
    http://lan.example.org/debian \
    sources.list.d/debian.sources "Types: deb
URIs: http://deb.example.org/debian
Suites: trixie
Signed-By: $keyrings/debian-archive-keyring.gpg
" \
    sources.list.d/Lan-mirror.list "deb [signed-by=$keyrings/debian-archive-keyring.gpg] http://lan.example.org/debian trixie main
"

  # debootstrap and the root's apt fetch over http and https: another
  # scheme is passed over, saying so, and when nothing is left it fails.
  SAID="debian_mirror: passed over mirror+file:/etc/apt/mirrors/debian.list ($apt/sources.list.d/debian.sources): only an http:// or https:// archive serves debootstrap and the new root's apt alike" \
    case_of "mirror+file: the only source" none sources.list.d/debian.sources "Types: deb
URIs: mirror+file:/etc/apt/mirrors/debian.list
Suites: trixie
Signed-By: $keyrings/debian-archive-keyring.pgp
"
  SAID="debian_mirror: passed over tor+http://onion.example.org/debian ($apt/sources.list): only an http:// or https:// archive serves debootstrap and the new root's apt alike" \
    case_of "tor+http: passed over for the next URI of its source" https://deb.example.org/debian \
    sources.list "deb [signed-by=$keyrings/debian-archive-keyring.gpg] tor+http://onion.example.org/debian trixie main
deb [signed-by=$keyrings/debian-archive-keyring.gpg] https://deb.example.org/debian trixie main
"
}

# The proxy apt is set to use, from its configuration as apt-config dumps
# it (a key and the keys below it, names as they were written).
proxy_cases() {
  # shellcheck source=../../scripts/lib/debian-mirror.sh
  . "$lib/debian-mirror.sh"
  local config=""
  apt-config() {
    check "apt-config is asked as the function knows" "dump --no-empty --format %f %v%n" "$1 $2 $3 $4"
    printf '%s' "$config" | KEY=$5 awk 'index(tolower($0), tolower(ENVIRON["KEY"])) == 1'
  }
  # row: CONFIG LINES;HTTP;HTTPS
  local row
  for row in \
    ";;" \
    "Acquire::http::Proxy http://proxy.example.org:3128/;http://proxy.example.org:3128/;http://proxy.example.org:3128/" \
    "Acquire::HTTP::proxy http://u:p@proxy.example.org:8080/;http://u:p@proxy.example.org:8080/;http://u:p@proxy.example.org:8080/" \
    "Acquire::http::Proxy http://proxy.example.org:3128/|Acquire::https::Proxy DIRECT;http://proxy.example.org:3128/;" \
    "Acquire::http::Proxy DIRECT|Acquire::https::Proxy http://tls.example.org:3129/;;http://tls.example.org:3129/" \
    "Acquire::http::Proxy::deb.example.org http://host.example.org:1/;;"; do
    in_this_shard || continue
    IFS=';' read -r config http https <<<"$row"
    config=${config//|/$'\n'}$'\n'
    check "proxy for http given \"$config\"" "$http" "$(apt_proxy http)"
    check "proxy for https given \"$config\"" "$https" "$(apt_proxy https)"
  done
}

# Runs in a mount namespace of its own, with a tmpfs over the whole fixture:
# whatever the test leaves mounted goes with it.
mount_cases() {
  # shellcheck source=../../scripts/lib/mounts.sh
  . "$lib/mounts.sh"
  local real root link decoy point found outside
  base=$(mktemp -d)
  trap 'umount -R "$base" 2>/dev/null; rmdir "$base"' EXIT
  mount -t tmpfs tmpfs "$base"
  real="$base/with space"$'\t''tab\back'
  root=$real/root
  link=$base/link/root
  mkdir -p "$root" "$base/disk"
  ln -s "$real" "$base/link"
  # The root is a folder bound at its place, as the script binds it; its
  # files are on the fixture's file system, and so is a folder outside it
  # bound into it: rm --one-file-system would go through that mount into
  # the folder outside. The other mounts are file systems of their own.
  mount --bind "$base/disk" "$root"
  outside=$base/outside
  mkdir "$outside" "$root/srv"
  : >"$outside/file"
  mount --bind "$outside" "$root/srv"
  for point in proc dev dev/pts "odd name" $'new\nline' 'back\134slash'; do
    mkdir "$root/$point"
    mount -t tmpfs tmpfs "$root/$point"
    : >"$root/$point/file"
  done
  # Beside the root, with names that begin as its name does: never touched.
  for decoy in "$real/root2" "$real/root x"; do
    mkdir "$decoy"
    mount -t tmpfs tmpfs "$decoy"
    : >"$decoy/kept"
  done

  found=$(mounts_at_or_below "$(real_path "$link")")
  check "the mounts found at or below the root" 8 "$(wc -l <<<"$found")"
  for point in "" /srv /proc /dev/pts "/odd name" $'/new\nline' '/back\134slash'; do
    check "$root$point is found as mountinfo writes it" 1 \
      "$(grep -c -x -F -- "$(mountinfo_escape "$root$point")" <<<"$found")"
  done
  check "the deepest first" "$(mountinfo_escape "$root/dev/pts")" "$(grep -F -- /dev <<<"$found" | head -n 1)"

  # A mount that cannot be removed keeps the root and all in it.
  umount() { return 1; }
  remove_unmounted "$link" 2>/dev/null
  check "removing while something stays mounted fails" 1 $?
  unset -f umount
  check "and keeps what is mounted" 8 "$(mounts_at_or_below "$root" | wc -l)"
  check "and the files in it" yes "$([ -e "$root/dev/pts/file" ] && echo yes)"
  check "and the files of the folder bound in from outside" yes "$([ -e "$outside/file" ] && echo yes)"

  # Should a mount escape the listing, the removal still stays on the
  # root's file system: the file systems mounted below keep their files.
  umount "$root/srv"
  (
    mounts_at_or_below() { :; }
    remove_unmounted "$link" 2>/dev/null
  )
  for point in /proc /dev/pts "/odd name"; do
    check "a mount the listing missed keeps its files: $point" yes "$([ -e "$root$point/file" ] && echo yes)"
  done

  mkdir -p "$root/srv"
  mount --bind "$outside" "$root/srv"
  remove_unmounted "$link"
  check "the root is removed" 0 $?
  check "nothing is left mounted at or below it" "" "$(mounts_at_or_below "$root")"
  check "the root is gone" no "$([ -e "$root" ] && echo yes || echo no)"
  check "the link to its folder stays" yes "$([ -L "$base/link" ] && [ -d "$real" ] && echo yes)"
  check "the folder bound in from outside keeps its file" yes "$([ -e "$outside/file" ] && echo yes)"
  for decoy in "$real/root2" "$real/root x"; do
    check "$decoy stays mounted" 1 "$(mounts_at_or_below "$decoy" | wc -l)"
    check "$decoy keeps its files" yes "$([ -e "$decoy/kept" ] && echo yes)"
  done
  remove_unmounted "$base/nothing here"
  check "a root that is not there is removed at once" 0 $?
}

# Runs under a terminal of its own, in a mount namespace of its own.
isolation_cases() {
  # shellcheck source=../../scripts/lib/isolate.sh
  . "$lib/isolate.sh"
  local stat host_ipc host_uts report line status dev node name
  read -r stat </proc/self/stat
  # shellcheck disable=SC2086  # the fields after the command's name
  set -- ${stat##*) }
  if [ "$5" = 0 ] || [ ! -t 0 ]; then
    echo "skipped: script(1) gave the test no terminal"
    exit 77
  fi
  host_ipc=$(readlink /proc/self/ns/ipc)
  host_uts=$(readlink /proc/self/ns/uts)

  # What started there holds: its controlling terminal (field 7 of its
  # stat, 0 for none), whether its input or that of the namespaces' first
  # process (1 there) is a terminal, and its IPC and host-name namespaces.
  # The script starts it with no job control, as a script runs; a shell
  # with job control (an interactive one, say) leaves a command it starts
  # in the background the terminal as its input, so both are tried.
  # shellcheck disable=SC2016  # expanded by the shell started there
  report='read -r stat </proc/self/stat
    set -- ${stat##*) }
    echo "terminal $5"
    if [ -t 0 ] || { [ -t 3 ]; } 3</proc/1/fd/0; then echo "input a terminal"; else echo "input no terminal"; fi
    echo "ipc $(readlink /proc/self/ns/ipc)"
    echo "uts $(readlink /proc/self/ns/uts)"'
  local out how
  out=$(mktemp)
  for how in "no job control" "job control"; do
    [ "$how" = "job control" ] && set -m
    isolated_start "$BASH" -c "$report" >"$out"
    wait "$isolated_pid"
    status=$?
    set +m
    declare -A seen=()
    while read -r name line; do seen[$name]=$line; done <"$out"
    check "$how: what it started ended well" 0 "$status"
    check "$how: what it started has no controlling terminal" 0 "${seen[terminal]:-}"
    check "$how: what it started reads no terminal" "no terminal" "${seen[input]:-}"
    check "$how: what it started has an IPC namespace of its own" apart \
      "$([ -n "${seen[ipc]:-}" ] && [ "${seen[ipc]}" != "$host_ipc" ] && echo apart || echo "the test's: ${seen[ipc]:-}")"
    check "$how: what it started has a host-name namespace of its own" apart \
      "$([ -n "${seen[uts]:-}" ] && [ "${seen[uts]}" != "$host_uts" ] && echo apart || echo "the test's: ${seen[uts]:-}")"
    unset seen
  done
  rm -f "$out"

  # The root's /dev: no node there reaches a terminal, opened by a process
  # that has one, nor is /dev/tty or the console by its numbers.
  dev=$(mktemp -d)
  mount -t tmpfs tmpfs "$dev"
  make_root_devices "$dev"
  check "the root's device nodes are made" "${#root_device_nodes[@]}" "$(find "$dev" -type c | wc -l)"
  for node in "$dev"/*; do
    [ -c "$node" ] && [ ! -L "$node" ] || continue
    name=${node##*/}
    # shellcheck disable=SC2016  # expanded by that shell
    timeout 5 "$BASH" -c 'exec 3<"$1" && [ -t 3 ]' _ "$node" 2>/dev/null
    status=$?
    check "/dev/$name in the root is no terminal" 1 "$status"
    check "/dev/$name in the root is not /dev/tty or the console" no \
      "$(case "$(stat -c '%t:%T' "$node")" in 5:0 | 5:1) echo yes ;; *) echo no ;; esac)"
  done
  umount "$dev"
  rmdir "$dev"
}

case "$mode" in
  mirror)
    mirror_cases
    proxy_cases
    ;;
  mounts)
    if [ "$(id -u)" -ne 0 ]; then
      echo "skipped: mounting the fixture needs root"
      exit 77
    fi
    if ! unshare --mount --propagation private true 2>/dev/null; then
      echo "skipped: no mount namespace of its own can be made here (unshare --mount)"
      exit 77
    fi
    exec unshare --mount --propagation private "$BASH" "$0" mounts-inside "$lib"
    ;;
  mounts-inside) mount_cases ;;
  isolation)
    # shellcheck source=../../scripts/lib/isolate.sh
    . "$lib/isolate.sh"
    if ! missing=$(isolation_available script timeout); then
      echo "skipped: $missing"
      exit 77
    fi
    # script(1) ends with the status of what it ran; its lines end in CR LF.
    SHELL=$BASH script -qefc "$(printf '%q ' unshare --mount --propagation private "$BASH" "$0" isolation-inside "$lib")" \
      /dev/null </dev/null | tr -d '\r'
    exit "${PIPESTATUS[0]}"
    ;;
  isolation-inside) isolation_cases ;;
  *)
    echo "usage: $0 mirror|mounts|isolation SCRIPTS_LIB" >&2
    exit 2
    ;;
esac
shard_ran_some || failures=$((failures + 1))
if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
