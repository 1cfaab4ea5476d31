#!/usr/bin/env bash
# Taps as a person makes them, in a real window: 100 taps of 50-80 ms each on the pause menu, the
# shop and the editor's page arrow must give exactly 100 steps each, and a name typed on the
# keyboard's own layout arrives as typed. Called by check-package.sh with DISPLAY (a window
# manager running) and XDG_DATA_HOME set; reads the steps from the game's trace (KESTOR_TRACE).
#
#   scripts/check-input-window.sh GAME WORKDIR
set -euo pipefail
GAME=$1
WORK=$2
PLAYER=${KESTOR_PLAYER_DIR:-$XDG_DATA_HOME/kestor-tomavind}
GPID=
cleanup() { [ -z "$GPID" ] || kill "$GPID" 2>/dev/null || true; }
trap cleanup EXIT
fail() { echo "check-input-window: $*" >&2; exit 1; }

# One xdotool run for a whole series, so that the taps keep their lengths (a process per event
# would add its own start-up to each).
taps() {  # KEY COUNT
  local args=() i
  for ((i = 0; i < $2; i++)); do
    args+=(keydown --window "$WIN" "$1" sleep "0.0$((50 + RANDOM % 31))"
           keyup --window "$WIN" "$1" sleep "0.0$((40 + RANDOM % 41))")
  done
  xdotool "${args[@]}"
}
clicks() {  # X Y COUNT (window pixels)
  local args=(mousemove --window "$WIN" "$1" "$2" sleep 0.3) i
  for ((i = 0; i < $3; i++)); do
    args+=(mousedown 1 sleep "0.0$((50 + RANDOM % 31))" mouseup 1 sleep "0.0$((40 + RANDOM % 41))")
  done
  xdotool "${args[@]}"
}
key() { xdotool keydown --window "$WIN" "$1" sleep 0.07 keyup --window "$WIN" "$1" sleep "$2"; }

# Starts the game afresh with its trace; the window at 1024 x 768, twice the picture's size.
start() {  # NAME
  TRACE=$WORK/input-$1.trace
  rm -f "$TRACE"
  KESTOR_TRACE=$TRACE "$GAME" >"$WORK/input-$1.txt" 2>&1 &
  GPID=$!
  WIN=
  for _ in $(seq 100); do
    WIN=$(xdotool search --onlyvisible --pid "$GPID" 2>/dev/null | head -n 1) && [ -n "$WIN" ] && break
    sleep 0.2
  done
  [ -n "$WIN" ] || fail "$1: no window"
  xdotool windowsize --sync "$WIN" 1024 768
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  sleep 1
  key space 1.2  # the intro, skipped to the main menu
}
stop() {  # NAME
  kill -TERM "$GPID"
  wait "$GPID" || fail "$1: the game ended with $?: $(cat "$WORK/input-$1.txt")"
  GPID=
  [ -f "$TRACE" ] || fail "$1: no trace written"
}
steps() { grep -c "^step $1 " "$TRACE" || true; }
# Ends the game NAME and expects exactly 100 steps of LIST.
hundred_steps() {  # NAME LIST
  sleep 0.5
  stop "$1"
  local n
  n=$(steps "$2")
  [ "$n" = 100 ] ||
    fail "$1: 100 taps gave $n steps; the trace ends: $(grep -v '^sample\|^music' "$TRACE" | tail -n 8 | tr '\n' ' ')"
}

# The pause menu: QUICK GAME, Escape, 100 taps on Down.
start pause
key Return 1.0
key Return 1.5
key Escape 1.0
taps Down 100
hundred_steps pause pause

# The shop: PLAY CAMPAIGN (one step down the game selection), 100 taps on Down.
start shop
key Return 1.0
key Down 0.5
key Return 3.0
taps Down 100
hundred_steps shop shop
[ "$(steps gameselect)" = 1 ] || fail "game selection: one tap gave $(steps gameselect) steps"

# The editor: MAP EDITOR (two entries down the main menu), 100 clicks on the next-page arrow
# (136, 18, 15 x 10 in the picture).
start editor
key Down 0.6
key Down 0.6
key Return 1.5
clicks $((143 * 2)) $((23 * 2)) 100
hundred_steps editor page

# The player's name in the keyboard's own layout: OPTIONS, down to the name, Enter, the old
# name taken back, a new one typed, Enter, Accept (16, 242 in the picture).
start name
key Down 0.6
key Return 1.5
taps Down 4
key Return 0.3
taps BackSpace 10
xdotool type --window "$WIN" --delay 70 "Testmap Z"
key Return 0.3
xdotool mousemove --window "$WIN" $((30 * 2)) $((248 * 2)) sleep 0.3 click 1 sleep 0.5
stop name
grep -aq "Testmap Z" "$PLAYER/options.sav" || fail "typed name: options.sav holds $(od -c "$PLAYER/options.sav" | head -n 2)"

echo "check-input-window: 100 taps gave 100 steps on the pause menu, the shop and the editor's page arrow; a typed name arrived as typed"
