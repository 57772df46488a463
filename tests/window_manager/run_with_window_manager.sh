#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) under a real window manager
# (openbox), as the program runs on a user's desktop, with no language set.
# Exits 77 (skipped) when the tools are not installed; ./test.sh installs
# them.
set -u
for tool in Xvfb openbox xprop xwininfo xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xserver=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "the X server did not start:"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

# openbox with its stock settings, none of the user's.
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "the window manager did not start:"; cat "$work/openbox.log"; exit 1
fi

export QT_QPA_PLATFORM=xcb
# No language set: the POSIX locale, as on a fresh machine or after
# `su - user`, where the program must show its Japanese all the same.
unset LANG LANGUAGE
for name in $(compgen -e); do
  case "$name" in LC_*) unset "$name" ;; esac
done
"$@"
