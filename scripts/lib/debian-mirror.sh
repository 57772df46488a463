# shellcheck shell=bash
# The Debian archive this machine's apt uses, and the proxy apt reaches it
# through, so that a script that makes a Debian root asks the same server (a
# mirror or a proxy of the machine's own) the same way and names none of its
# own. Sourced by scripts/test-in-debian13.sh.

# Suites of Debian's own archive; its security and update suites
# (bookworm-security, ...) are other archives or carry no full release.
debian_release_suites='^(buster|bullseye|bookworm|trixie|forky|duke|sid|oldoldstable|oldstable|stable|testing|unstable)$'
# The keyring of Debian's archive keys, as Debian's own sources name it in
# Signed-By: the .gpg file (Debian 12 and 13) or the .pgp one (Debian 13).
debian_archive_keyrings='^/usr/share/keyrings/debian-archive-keyring[.](gpg|pgp)$'

# debian_mirror_index_targets APT_DIR: what apt knows of the sources APT_DIR
# lists, one index a line: its type (deb, deb-src), the Origin of the
# Release file apt fetched for it (left as "$(ORIGIN)" where apt has fetched
# none) and its URI, apart by tabs. Its own function, so that a test can
# give apt's answer.
debian_mirror_index_targets() {
  # shellcheck disable=SC2016  # apt's own placeholders, not the shell's
  apt-get -o Dir::Etc="$1" indextargets --format '$(TARGET_OF)	$(ORIGIN)	$(SITE)' 2>/dev/null
}

# debian_mirror_sources FILE: the sources of binary packages of a Debian
# release that FILE lists, as apt reads it (a .sources file in deb822, any
# other one line a source), one URI a line, in order, after a 1 when the
# source is signed by Debian's archive keyring and a 0 otherwise, and a tab.
debian_mirror_sources() {
  case "$1" in
    *.sources) SUITES=$debian_release_suites KEYRINGS=$debian_archive_keyrings awk '
      # apt drops a line that begins with "#" before it reads the rest. A
      # stanza ends at an empty line; a line that begins with a blank goes
      # on the field before it, one of blanks alone included; names of
      # fields are read in any case, and a field given twice is its last.
      function has(list, pattern,   words, n, i) {
        n = split(list, words, /[ \t\r]+/)
        for (i = 1; i <= n; i++) if (words[i] != "" && words[i] ~ pattern) return 1
        return 0
      }
      # apt reads Enabled as a boolean, enabled when it is none of its words
      # for false: no, false, without, off, disable in any case, or a number
      # that C reads as 0 (0, 00, 0x0, -0 ...).
      function off(value) {
        value = tolower(value)
        gsub(/^[ \t\r]+|[ \t\r]+$/, "", value)
        return value ~ /^(no|false|without|off|disable)$/ || value ~ /^[+-]?(0x)?0+$/
      }
      function source(   signed, uris, n, i) {
        if (!("types" in field)) return
        if (off(field["enabled"])) return
        if (!has(field["types"], "^deb$") || !has(field["suites"], ENVIRON["SUITES"])) return
        signed = has(field["signed-by"], ENVIRON["KEYRINGS"])
        n = split(field["uris"], uris, /[ \t\r]+/)
        for (i = 1; i <= n; i++) if (uris[i] != "") print signed "\t" uris[i]
      }
      /^#/ { next }
      /^\r?$/ { source(); split("", field); name = ""; next }
      /^[ \t]/ { if (name != "") field[name] = field[name] " " $0; next }
      {
        colon = index($0, ":")
        if (colon == 0) { name = ""; next }
        name = tolower(substr($0, 1, colon - 1))
        gsub(/[ \t]+$/, "", name)
        field[name] = substr($0, colon + 1)
      }
      END { source() }' "$1" ;;
    *) SUITES=$debian_release_suites KEYRINGS=$debian_archive_keyrings awk '
      # deb [OPTION=VALUE...] URI SUITE COMPONENT...; a value may be a list
      # (VALUE,VALUE).
      {
        line = $0
        sub(/#.*/, "", line)
        if (line !~ /^[ \t]*deb[ \t]/) next
        sub(/^[ \t]*deb[ \t]+/, "", line)
        options = ""
        if (substr(line, 1, 1) == "[") {
          options = substr(line, 2, index(line, "]") - 2)
          line = substr(line, index(line, "]") + 1)
        }
        n = split(line, words, /[ \t\r]+/)
        first = words[1] == "" ? 2 : 1
        if (words[first + 1] !~ ENVIRON["SUITES"]) next
        signed = 0
        n = split(options, option, /[ \t]+/)
        for (i = 1; i <= n; i++) {
          if (substr(option[i], 1, 10) != "signed-by=") continue
          k = split(substr(option[i], 11), keys, ",")
          for (j = 1; j <= k; j++) if (keys[j] ~ ENVIRON["KEYRINGS"]) signed = 1
        }
        print signed "\t" words[first]
      }' "$1" ;;
  esac
}

# debian_mirror [APT_DIR]: prints the URI of Debian's own archive among the
# sources of binary packages for a Debian release that APT_DIR (/etc/apt)
# lists: the first one signed by Debian's archive keyring, else the first
# one whose Release file apt fetched says Origin: Debian, else the first one
# at all, in the order apt reads them: sources.list, then sources.list.d's
# *.list (one-line) and *.sources (deb822) files by name. Other archives
# name their suites as Debian's do (stable, bookworm) and their files often
# sort before Debian's own. A URI debootstrap and the root's apt cannot both
# fetch from is passed over, with a word on stderr: Debian's archive is
# served over http and https (its ftp service ended in 2017), and a file:
# or copy: folder, a list of mirrors (mirror+...), a disc (cdrom:) or a
# route through tor (tor+...) is this machine's alone or needs what a
# minimal root lacks. Fails when no URI is left.
debian_mirror() {
  local dir=${1:-/etc/apt} file signed uri type origin site
  local files=() signed_by=() known=() all=()
  [ -f "$dir/sources.list" ] && files+=("$dir/sources.list")
  # apt reads the folder's files in the order of their names' bytes.
  local LC_ALL=C
  for file in "$dir"/sources.list.d/*; do
    case "$file" in *.list | *.sources) [ -f "$file" ] && files+=("$file") ;; esac
  done
  for file in "${files[@]}"; do
    while IFS=$'\t' read -r signed uri; do
      case "$uri" in
        http://* | https://*) ;;
        *)
          printf '%s: passed over %s (%s): only an http:// or https:// archive serves debootstrap and the new root'\''s apt alike\n' \
            "${FUNCNAME[0]}" "$uri" "$file" >&2
          continue
          ;;
      esac
      all+=("$uri")
      [ "$signed" = 0 ] || signed_by+=("$uri")
    done < <(debian_mirror_sources "$file")
  done
  if [ ${#signed_by[@]} -gt 0 ]; then
    printf '%s\n' "${signed_by[0]}"
    return 0
  fi
  [ ${#all[@]} -gt 0 ] || return 1
  # The URIs apt knows as Debian's, without the slash apt may add.
  while IFS=$'\t' read -r type origin site; do
    if [ "$type" = deb ] && [ "$origin" = Debian ]; then known+=("${site%/}"); fi
  done < <(debian_mirror_index_targets "$dir")
  for uri in "${all[@]}"; do
    for site in "${known[@]}"; do
      if [ "${uri%/}" = "$site" ]; then
        printf '%s\n' "$uri"
        return 0
      fi
    done
  done
  printf '%s\n' "${all[0]}"
}

# apt_proxy http|https: the proxy this machine's apt fetches such URIs
# through, or nothing: Acquire::http::Proxy, which apt takes for https too
# unless Acquire::https::Proxy is set; DIRECT is apt's word for none. A proxy
# apt is given for one host alone (Acquire::http::Proxy::HOST) is not read.
apt_proxy() {
  local value
  value=$(apt_config_value "Acquire::$1::Proxy")
  if [ -z "$value" ] && [ "$1" = https ]; then
    value=$(apt_config_value Acquire::http::Proxy)
  fi
  [ "$value" = DIRECT ] || printf '%s' "$value"
}

# apt_config_value KEY: the value apt's configuration gives KEY, or nothing.
# apt reads names in any case and dumps them as they were written.
apt_config_value() {
  apt-config dump --no-empty --format '%f %v%n' "$1" 2>/dev/null | KEY="$1 " awk '
    tolower(substr($0, 1, length(ENVIRON["KEY"]))) == tolower(ENVIRON["KEY"]) {
      print substr($0, length(ENVIRON["KEY"]) + 1)
      exit
    }'
}
