#!/usr/bin/env bash
# Makes the README's pictures again, docs/main-window.png and
# docs/weapon-picker.png, from a release build of the program on a private X
# server under openbox (tests/window_manager/run_with_window_manager.sh).
# It sets up a build by clicks at fixed places in the windows as they are
# laid out now: after a change of a layout, the places may need to move.
# Look at the pictures before committing them. Needs ImageMagick's import
# (apt-get install imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --on-display ]; then
  if ! import -version >/dev/null 2>&1; then
    echo "ImageMagick's import is not installed: apt-get install imagemagick" >&2
    exit 1
  fi
  scripts/setup.sh --tests
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLANNER_TESTS=OFF >/dev/null
  cmake --build build/release --target planner
  mkdir -p docs
  exec tests/window_manager/run_with_window_manager.sh "$0" --on-display
fi

# The program's settings go to a folder of its own, not the user's.
home=$(mktemp -d)
trap 'kill "$program" 2>/dev/null || true; rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config build/release/app/planner &
program=$!
main=$(xdotool search --sync --onlyvisible --pid "$program" | head -n 1)

click() {  # WINDOW X Y, in the window's own coordinates
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.2
}
active_other_than() {  # WINDOW: waits until another window has the focus
  local active
  for _ in $(seq 50); do
    active=$(xdotool getactivewindow 2>/dev/null || true)
    if [ -n "$active" ] && [ "$active" != "$1" ]; then
      echo "$active"
      return
    fi
    sleep 0.1
  done
  echo "no window took the focus from $1" >&2
  exit 1
}
back_to_main() {  # PICKER: waits until it closed and the main window has the focus
  active_other_than "$1" >/dev/null
  sleep 0.3
}

# A knight with a few levels in vitality, endurance, strength and dexterity.
raise() {  # X Y TIMES: clicks the △ at X Y
  for _ in $(seq "$3"); do click "$main" "$1" "$2"; done
}
click "$main" 76 64      # 素性
xdotool key Down Return  # 騎士
raise 111 89 6           # 体力
raise 111 135 4          # 持久力
raise 111 157 7          # 筋力
raise 111 180 3          # 技量

# Right hand: the lightning longsword +5, picked in the weapon picker.
click "$main" 260 89
picker=$(active_other_than "$main")
sleep 0.5
click "$picker" 17 46    # 直剣
click "$picker" 134 46   # ロングソード
click "$picker" 347 46   # 雷
click "$picker" 417 99   # +5
xdotool mousemove 0 999
sleep 0.5
import -frame -window "$picker" docs/weapon-picker.png
click "$picker" 406 12   # 決定
back_to_main "$picker"

# Left hand: a knight's shield +3.
click "$main" 260 131
picker=$(active_other_than "$main")
sleep 0.5
click "$picker" 13 241   # 盾
click "$picker" 137 136  # ナイトシールド
click "$picker" 417 73   # +3
click "$picker" 406 12   # 決定
back_to_main "$picker"

# The knight's armour, all four pieces.
click "$main" 265 496
picker=$(active_other_than "$main")
sleep 0.5
click "$picker" 27 222
click "$picker" 230 221
click "$picker" 437 221
click "$picker" 640 221
click "$picker" 44 10    # 選択
back_to_main "$picker"

# Two rings, each from its box's list.
click "$main" 65 363
click "$main" 50 265     # 緑花の指輪
click "$main" 107 390
click "$main" 51 563     # ハベルの指輪
xdotool key Tab
xdotool mousemove 0 999
sleep 0.5
import -frame -window "$main" docs/main-window.png

xdotool key alt+F4
wait "$program"
