#!/usr/bin/env bash
# Checks a built .deb as a player would meet it: unpacked into a temporary root, the game finds
# its data there and writes only into a temporary XDG_DATA_HOME, headless and in a real window
# under Xvfb (resized, switched to full screen with Alt+Enter and back).
#   scripts/check-package.sh PACKAGE.deb [SHOTS_FOLDER]
# With SHOTS_FOLDER it also saves the window at three sizes, full screen, and a flight paused by
# the window losing the focus, as PNG (with ImageMagick's import, which the tests do not need).
set -euo pipefail
DEB=$(realpath "$1")
SHOTS=${2:+$(realpath -m "$2")}
if [ -n "$SHOTS" ] && ! command -v import >/dev/null; then
  echo "check-package: screenshots need ImageMagick's import (apt-get install imagemagick)" >&2
  exit 1
fi
WORK=$(mktemp -d)
XPID=
GPID=
WMPID=
OTHER=
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  [ -n "$OTHER" ] && kill "$OTHER" 2>/dev/null
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

ROOT=$WORK/root
dpkg-deb -x "$DEB" "$ROOT"
GAME=$ROOT/usr/games/kestor
# The headless runner is a test tool: installed, but off the player's PATH.
RUNNER=$ROOT/usr/lib/kestor-tomavind/kestor-headless
[ -x "$GAME" ] && [ -x "$RUNNER" ] || fail "no usr/games/kestor or usr/lib/kestor-tomavind/kestor-headless"
[ "$(ls "$ROOT/usr/games")" = kestor ] || fail "usr/games holds more than kestor: $(ls "$ROOT/usr/games")"

# Licence: a machine-readable copyright file whose every licence has its text.
# The system Python, which python3-debian is installed for.
/usr/bin/python3 - "$ROOT/usr/share/doc/kestor-tomavind/copyright" <<'PY' || fail "copyright file"
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as f:
    c = Copyright(f, strict=True)
texts = {p.license.synopsis for p in c.all_license_paragraphs()}
for p in c.all_files_paragraphs():
    for name in p.license.synopsis.replace(" and ", " or ").split(" or "):
        if name not in texts and not p.license.text:
            sys.exit(f"licence {name} of {p.files} has no text")
if "MIT" not in texts or "Bitstream-Vera" not in texts:
    sys.exit("MIT and DejaVu's Bitstream-Vera licence expected")
PY

# Hardening: every binary is PIE, bound at load (full RELRO), with the stack protector and
# FORTIFY's checked functions.
for bin in $(find "$ROOT" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' _ {} \; -print); do
  name=${bin#"$ROOT"}
  readelf -h "$bin" | grep -q 'Type: *DYN' || fail "$name is not PIE"
  readelf -d "$bin" | grep -q 'BIND_NOW\|FLAGS_1.*NOW' || fail "$name: no BIND_NOW"
  readelf -lW "$bin" | grep -q GNU_RELRO || fail "$name: no RELRO"
  syms=$(readelf --dyn-syms -W "$bin")
  grep -q '__stack_chk_fail' <<<"$syms" || fail "$name: no stack protector"
  grep -q '__[a-z0-9_]*_chk@' <<<"$syms" || fail "$name: no FORTIFY"
done

# The command line: help and version, mistakes (exit 2 with a usage line), and the switches
# the game knows, which get as far as opening the display (none here: exit 1 saying so).
NOTE=$WORK/cmd
run_game() {  # EXPECTED_STATUS ARGS...
  local want=$1 got=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/cmdhome" XDG_DATA_HOME="$WORK/cmdxdg" \
    "$GAME" "$@" >"$NOTE.out" 2>"$NOTE.err" || got=$?
  [ "$got" = "$want" ] || fail "kestor $*: exit $got, not $want: $(cat "$NOTE.out" "$NOTE.err")"
}
VERSION=$(dpkg-deb -f "$DEB" Version)
for args in "-h" "--help" "--he"; do
  run_game 0 $args
  head -n 1 "$NOTE.out" | grep -q '^usage: kestor ' && grep -q -- '--windowed, -windowed' "$NOTE.out" &&
    [ ! -s "$NOTE.err" ] || fail "kestor $args: $(cat "$NOTE.out" "$NOTE.err")"
done
for args in "-V" "--version"; do
  run_game 0 $args
  [ "$(head -n 1 "$NOTE.out")" = "kestor (Kestor Tomavind) $VERSION" ] &&
    grep -q '^Copyright (C) 2026 The Kestor Tomavind developers$' "$NOTE.out" &&
    grep -q '^License MIT' "$NOTE.out" || fail "kestor $args: $(cat "$NOTE.out")"
done
while IFS='|' read -r args message; do
  run_game 2 $args
  [ "$(head -n 1 "$NOTE.err")" = "kestor: $message" ] && [ "$(wc -l <"$NOTE.err")" = 2 ] &&
    grep -q '^usage: kestor \[--fullscreen | --windowed\]' "$NOTE.err" && [ ! -s "$NOTE.out" ] ||
    fail "kestor $args: $(cat "$NOTE.out" "$NOTE.err")"
done <<'TABLE'
--bogus|unknown option '--bogus'
-x|unknown option '-x'
-v|unknown option '-v'
-fullscreen --fu=1|option '--fullscreen' takes no value
--f|ambiguous option '--f'
--FrameCounter|unknown option '--FrameCounter'
-replay|option '-replay' needs a file
TABLE
for args in "-fullscreen" "-FULLSCREEN" "--fullscreen" "-windowed" "--windowed" "-framecounter" \
            "-FrameCounter" "--framecounter" "-fullscreen --windowed" "--replay x.krp" "-Replay x.krp"; do
  run_game 1 $args
  [ "$(cat "$NOTE.err")" = "kestor: Cannot open the display: no X11 or Wayland session (DISPLAY and WAYLAND_DISPLAY are not set)" ] ||
    fail "kestor $args: $(cat "$NOTE.err")"
done
# A display that is named but does not answer: the message says what was tried.
got=0
NODISP=97
while [ -e "/tmp/.X11-unix/X$NODISP" ] || [ -e "/tmp/.X$NODISP-lock" ]; do NODISP=$((NODISP + 1)); done
env -u WAYLAND_DISPLAY DISPLAY=":$NODISP" HOME="$WORK/cmdhome" XDG_DATA_HOME="$WORK/cmdxdg" "$GAME" \
  2>"$NOTE.err" || got=$?
[ "$got" = 1 ] && [ "$(wc -l <"$NOTE.err")" = 1 ] &&
  grep -q "^kestor: Cannot open the display: tried the X11 display \":$NODISP\" (DISPLAY), which did not answer" "$NOTE.err" ||
  fail "unreachable display: exit $got: $(cat "$NOTE.err")"
echo "check-package: command line: -h, -V, unknown switches (exit 2) and known ones as expected"

for page in "$ROOT"/usr/share/man/man6/*.6.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
desktop-file-validate "$ROOT"/usr/share/applications/*.desktop
appstreamcli validate --no-net --no-color "$ROOT"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "AppStream data does not validate"

# Only the temporary home may change: the unpacked package stays as it was.
touch "$WORK/stamp"
sleep 1
export HOME=$WORK/home XDG_DATA_HOME=$WORK/xdg
mkdir -p "$HOME"
PLAYER=$XDG_DATA_HOME/kestor-tomavind
"$RUNNER" --seed 1 --ticks 200 --trace "$WORK/trace.txt" || fail "headless run failed"
grep -q '^0 write options.sav$' "$WORK/trace.txt" || fail "options.sav not written: $(cat "$WORK/trace.txt")"
grep -q '^0 mode 14$' "$WORK/trace.txt" || fail "no intro"
[ "$(stat -c %s "$PLAYER/options.sav")" = 24 ] || fail "no 24-byte options.sav in $PLAYER"
[ -d "$PLAYER/save" ] || fail "no save folder"
maps=$(ls "$PLAYER/maps" | wc -l)
[ "$maps" -eq "$(ls "$ROOT/usr/share/kestor-tomavind/maps" | wc -l)" ] && [ "$maps" -ge 1 ] ||
  fail "example maps not copied"
# The shipped replays play back from the package with every check matched.
demos=0
for demo in "$ROOT"/usr/share/kestor-tomavind/replays/demo-*.krp; do
  "$RUNNER" --fps 12.5 --replay "$demo" >"$WORK/replay.txt" 2>&1 ||
    fail "shipped replay $(basename "$demo"): $(cat "$WORK/replay.txt")"
  demos=$((demos + 1))
done
[ "$demos" -ge 3 ] || fail "only $demos shipped replays"
changed=$(find "$ROOT" "$HOME" -newer "$WORK/stamp" | grep -v "^$HOME\$" || true)
[ -z "$changed" ] || fail "written outside $XDG_DATA_HOME: $changed"
# A player folder that cannot be made is an error with a message, never another place.
touch "$WORK/blocked"
if XDG_DATA_HOME=$WORK/blocked/x "$RUNNER" --ticks 5 2>"$WORK/err.txt"; then fail "ran without a player folder"; fi
grep -q "Cannot keep your options" "$WORK/err.txt" || fail "unclear message: $(cat "$WORK/err.txt")"
echo "check-package: headless run from the package: data found, files only in XDG_DATA_HOME"

# A real window under Xvfb, with a window manager (full screen is the window manager's to grant).
DISP=:$((200 + RANDOM % 200))
Xvfb "$DISP" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
export DISPLAY=$DISP SDL_AUDIODRIVER=dummy KESTOR_FRAME_LOG=$WORK/frames.log
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 &
WMPID=$!
sleep 1
rm -rf "$PLAYER"
"$GAME" >"$WORK/game.txt" 2>&1 &
GPID=$!
WIN=$(timeout 20 xdotool search --sync --pid "$GPID" | head -n 1) || fail "no window"
# Docks match the window to its desktop entry by its class, and show its own icon.
WMCLASS=$(sed -n 's/^StartupWMClass=//p' "$ROOT"/usr/share/applications/*.desktop)
[ -n "$WMCLASS" ] || fail "the desktop entry has no StartupWMClass"
xprop -id "$WIN" WM_CLASS | grep -q "= \"$WMCLASS\", \"$WMCLASS\"$" ||
  fail "window class $(xprop -id "$WIN" WM_CLASS) is not $WMCLASS"
# The icon is set just after the window appears.
for _ in $(seq 50); do xprop -id "$WIN" _NET_WM_ICON | grep -q 'Icon (64 x 64)' && break; sleep 0.1; done
xprop -id "$WIN" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "no 64 x 64 window icon"
size() { xwininfo -id "$WIN" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
shot() { [ -z "$SHOTS" ] || import -window "$WIN" "$SHOTS/$1.png"; }
# The game samples its keys each tick: a key is held long enough for a tick to see it.
press() { xdotool keydown --window "$WIN" "$1"; sleep 0.1; xdotool keyup --window "$WIN" "$1"; sleep "$2"; }
[ -n "$SHOTS" ] && mkdir -p "$SHOTS"
[ -f "$PLAYER/options.sav" ] || { sleep 1; [ -f "$PLAYER/options.sav" ]; } || fail "window: no options.sav in $PLAYER"
press space 1.5   # the intro, skipped to the main menu
for s in 1024x768 1536x1152 700x500; do
  xdotool windowsize --sync "$WIN" "${s%x*}" "${s#*x}"; sleep 0.7
  [ "$(size)" = "$s" ] || fail "window not resized to $s: $(size)"
  shot "window-$s"
done
xdotool key --window "$WIN" alt+Return; sleep 1
[ "$(size)" = "1920x1200" ] || fail "Alt+Enter: not full screen: $(size)"
shot fullscreen
xdotool key --window "$WIN" alt+Return; sleep 1
[ "$(size)" != "1920x1200" ] || fail "Alt+Enter: still full screen"
xdotool key --window "$WIN" F11; sleep 1
[ "$(size)" = "1920x1200" ] || fail "F11: not full screen: $(size)"
xdotool key --window "$WIN" F11; sleep 1
# START GAME, QUICK GAME, then the focus goes to the desktop: the flight pauses.
xdotool windowsize --sync "$WIN" 1024 768; sleep 0.5
press Return 1.5
press Return 1.5
xmessage -geometry 300x100+1300+50 "another window" &
OTHER=$!
OWIN=$(timeout 10 xdotool search --sync --classname xmessage | head -n 1) || fail "no second window"
xdotool windowactivate --sync "$OWIN"; sleep 1.5
shot focus-lost
xdotool windowactivate --sync "$WIN"; sleep 0.5
kill -TERM "$GPID"
wait "$GPID" || fail "the game ended with $? after SIGTERM: $(cat "$WORK/game.txt")"
GPID=
# The flight the window was left in was kept when the game ended, and replays to the same world.
"$RUNNER" --fps 12.5 --replay "$PLAYER/replays/last.krp" >"$WORK/replay.txt" 2>&1 ||
  fail "the window's last flight does not replay: $(cat "$WORK/replay.txt")"
frames=$(grep -vc '^#' "$WORK/frames.log")
[ "$frames" -gt 100 ] || fail "only $frames frames presented"
# A shipped replay in the window, with its label; Escape ends it and the game.
"$GAME" -replay "$ROOT/usr/share/kestor-tomavind/replays/demo-moon.krp" >"$WORK/game.txt" 2>&1 &
GPID=$!
WIN=$(timeout 20 xdotool search --sync --pid "$GPID" | head -n 1) || fail "replay: no window"
sleep 4
shot replay
# The game ends on the press itself, so the window may be gone before the release.
xdotool keydown --window "$WIN" Escape
sleep 0.1
xdotool keyup --window "$WIN" Escape 2>/dev/null || true
wait "$GPID" || fail "the replay window ended with $?: $(cat "$WORK/game.txt")"
GPID=
echo "check-package: window: resized, Alt+Enter and F11 full screen, $frames frames ($(head -n 1 "$WORK/frames.log" | sed 's/.*presented by //'))"
# Taps as a person makes them: each counts once on the pause menu, the shop and the editor. The
# other window is gone first, so that the game's window alone takes the focus.
kill "$OTHER" 2>/dev/null; wait "$OTHER" 2>/dev/null || true
OTHER=
# The replay window closed on Escape's press, so its release never reached a window and the X
# server still holds Escape down: a new window would start with it held (and its next press
# would be no press at all). Let go of every key the checks above pressed.
xdotool keyup Escape Alt_L Alt_R Return 2>/dev/null || true
"$(dirname "$0")/check-input-window.sh" "$GAME" "$WORK" || fail "taps in a window"

