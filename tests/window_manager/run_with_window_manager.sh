#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) under a real window manager
# (openbox), as the program runs on a user's desktop, with no language set.
# The server lets in only clients that show its cookie, a random one of its
# own that the command finds through XAUTHORITY: no other user of the
# machine may connect to it and send input to the program under test.
# Exits 77 (skipped) when the tools are not installed; ./test.sh installs
# them.
set -u
for tool in Xvfb openbox xprop xwininfo xdotool xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
# Ends the window manager and the server, those of them that started.
stop() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null
  wait 2>/dev/null
  unset wm xserver
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT

# Everything started here (the server, the window manager, the command and
# what it starts) takes empty folders of its own for the user's: HOME, the
# XDG base folders and the runtime folder. openbox thus reads none of the
# user's settings and writes its log and cache here, not in the user's
# cache.
user_folders=(HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR)
for name in "${user_folders[@]}"; do
  mkdir -m 700 "$work/$name" || exit 1
  export "$name=$work/$name"
done

# The server takes every cookie of the file given with -auth, whatever
# display it names; the clients' file names the display the server chose.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$work/server-auth"
if [ ${#cookie} -ne 32 ] || ! xauth -q -f "$work/server-auth" add :0 . "$cookie"; then
  echo "could not make the X server's cookie"
  exit 1
fi
export XAUTHORITY=$work/xauthority

# Starts the server, which picks a free display number and writes it to
# fd 3 once it takes clients (read from a FIFO, so the number is taken the
# moment it comes, and a server that ends first ends the read), and
# openbox with its stock settings, none of the user's, on it. Two servers
# starting at once may both take the same number, and the window manager
# then fails to connect, or connects to the other's server: up only when
# the display's window manager is our openbox (_OPENBOX_PID).
start() {
  local number try
  unset DISPLAY
  rm -f "$work/display"
  mkfifo -m 600 "$work/display" || return 1
  Xvfb -displayfd 3 -auth "$work/server-auth" -screen 0 1600x1000x24 -nolisten tcp \
    3>"$work/display" 2>"$work/xvfb.log" &
  xserver=$!
  read -r -t 10 number <"$work/display" && [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  : >"$XAUTHORITY"
  xauth -q add "$DISPLAY" . "$cookie" || return 1
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  for ((try = 0; try < 100; try++)); do
    [ "$(xprop -root _OPENBOX_PID 2>/dev/null)" = "_OPENBOX_PID(CARDINAL) = $wm" ] && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
for attempt in 1 2 3; do
  start && break
  if [ "$attempt" = 3 ]; then
    echo "the X server or the window manager did not start (display ${DISPLAY:-none}):"
    cat "$work/xvfb.log" "$work/openbox.log" 2>/dev/null
    exit 1
  fi
  stop
done
# The window manager must have been given the folders made here, each of
# them, in place of the user's (its environment read once, a line each).
wm_environment=$'\n'$(tr '\0' '\n' <"/proc/$wm/environ")$'\n'
for name in "${user_folders[@]}"; do
  if [[ $wm_environment != *$'\n'"$name=$work/$name"$'\n'* ]]; then
    echo "openbox was started without $name=$work/$name: it would use the user's own"
    exit 1
  fi
done
# A client without the cookie must be turned away.
if XAUTHORITY=/dev/null xprop -root _OPENBOX_PID >/dev/null 2>&1; then
  echo "the X server on $DISPLAY lets in a client without its cookie"
  exit 1
fi

export QT_QPA_PLATFORM=xcb
# No language set: the POSIX locale, as on a fresh machine or after
# `su - user`, where the program must show its Japanese all the same.
unset LANG LANGUAGE
for name in $(compgen -e); do
  case "$name" in LC_*) unset "$name" ;; esac
done
"$@"
