#!/usr/bin/env bash
# The run's temporary folder (tests/scratch_temporary.sh): made with mode
# 1777 and removed whole, a folder a test left read-only in it included,
# by a user who is not root (as root, by nobody); and nothing done to what
# another put at its name first: a link to a folder, a folder of another
# user's (as root, nobody's).
set -u
work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy nobody may run wherever the build is.
script=$work/scratch_temporary.sh
cp "$(dirname "$0")/scratch_temporary.sh" "$script" && chmod 755 "$script" || exit 1
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# As root, the made and removed folder is nobody's, as a user's who may not
# write into a read-only folder.
as_user=()
other=""
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    echo "skipped: run as root, and no setpriv or no user nobody to run the script as"
    exit 77
  fi
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  other=nobody
  chmod 1777 "$work"
fi

"${as_user[@]}" bash "$script" make "$work/run" || fail "the folder was not made"
[ "$(stat -c %a "$work/run" 2>/dev/null)" = 1777 ] || fail "the folder is not of mode 1777"
"${as_user[@]}" bash -c 'mkdir -p "$1/a/b" && touch "$1/a/b/file" && chmod 0555 "$1/a/b" "$1/a"' _ "$work/run" ||
  fail "the read-only folder was not made"
"${as_user[@]}" bash "$script" remove "$work/run" || fail "the folder was not removed"
[ ! -e "$work/run" ] || fail "the folder is still there"
"${as_user[@]}" bash "$script" remove "$work/run" || fail "removing a folder that is not there fails"

# What another put at the name first stays as it was.
mkdir -m 0700 "$work/target"
touch "$work/target/kept"
ln -s "$work/target" "$work/link"
taken=("$work/link")
if [ -n "$other" ]; then
  mkdir -m 0700 "$work/others"
  touch "$work/others/kept"
  chown -R "$other" "$work/others"
  taken+=("$work/others")
fi
for name in "${taken[@]}"; do
  for what in make remove; do
    if bash "$script" "$what" "$name" 2>/dev/null; then fail "$what went through at $name"; fi
  done
done
[ -L "$work/link" ] && [ -e "$work/target/kept" ] && [ "$(stat -c %a "$work/target")" = 700 ] ||
  fail "what the link leads to was changed"
if [ -n "$other" ]; then
  [ -e "$work/others/kept" ] && [ "$(stat -c '%U %a' "$work/others")" = "$other 700" ] ||
    fail "the other user's folder was changed"
fi

[ "$failures" -eq 0 ] || exit 1
echo "passed"
