# shellcheck shell=bash
# The Debian archive this machine's apt uses, so that a script that makes a
# Debian root asks the same server (a mirror or a proxy of the machine's
# own) and names none of its own. Sourced by scripts/test-in-debian13.sh.

# Suites of Debian's own archive; its security and update suites
# (bookworm-security, ...) are other archives or carry no full release.
debian_release_suites='^(buster|bullseye|bookworm|trixie|forky|duke|sid|oldoldstable|oldstable|stable|testing|unstable)$'

# debian_mirror [APT_DIR]: prints the first URI of the first source of
# binary packages for a Debian release that APT_DIR (/etc/apt) lists, in the
# order apt reads them: sources.list, then sources.list.d's *.list
# (one-line) and *.sources (deb822) files by name. Fails when there is none.
debian_mirror() {
  local dir=${1:-/etc/apt} file uri
  local files=()
  [ -f "$dir/sources.list" ] && files+=("$dir/sources.list")
  for file in "$dir"/sources.list.d/*; do
    case "$file" in *.list | *.sources) [ -f "$file" ] && files+=("$file") ;; esac
  done
  for file in "${files[@]}"; do
    case "$file" in
      *.sources) uri=$(SUITES=$debian_release_suites awk '
        # Paragraphs are sources; a field goes on over lines that begin
        # with a blank; names of fields are read in any case.
        function has(list, pattern,   words, n, i) {
          n = split(list, words, /[ \t]+/)
          for (i = 1; i <= n; i++) if (words[i] ~ pattern) return 1
          return 0
        }
        BEGIN { RS = ""; FS = "\n" }
        {
          split("", field)
          name = ""
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^#/) continue
            if ($i ~ /^[ \t]/) { if (name != "") field[name] = field[name] " " $i; continue }
            colon = index($i, ":")
            if (colon == 0) continue
            name = tolower(substr($i, 1, colon - 1))
            field[name] = substr($i, colon + 1)
          }
          if (has(field["enabled"], "^[Nn][Oo]$")) next
          if (!has(field["types"], "^deb$") || !has(field["suites"], ENVIRON["SUITES"])) next
          n = split(field["uris"], uris, /[ \t]+/)
          for (i = 1; i <= n; i++) if (uris[i] != "") { print uris[i]; exit }
        }' "$file") ;;
      *) uri=$(SUITES=$debian_release_suites awk '
        # deb [options] URI SUITE COMPONENT...
        {
          line = $0
          sub(/#.*/, "", line)
          if (line !~ /^[ \t]*deb[ \t]/) next
          sub(/^[ \t]*deb[ \t]+/, "", line)
          if (substr(line, 1, 1) == "[") line = substr(line, index(line, "]") + 1)
          n = split(line, words, /[ \t]+/)
          first = words[1] == "" ? 2 : 1
          if (words[first + 1] ~ ENVIRON["SUITES"]) { print words[first]; exit }
        }' "$file") ;;
    esac
    if [ -n "$uri" ]; then
      printf '%s\n' "$uri"
      return 0
    fi
  done
  return 1
}
