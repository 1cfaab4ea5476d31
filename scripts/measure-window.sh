#!/usr/bin/env bash
# Measures what the game's window costs: CPU share of the process over 10 s in the main menu and
# in a quick game's flight, in a real window under Xvfb (no GPU), at a given window size; with a
# game that writes a frame log (KESTOR_FRAME_LOG) also the frames per second, the CPU time of a
# whole frame and the start-up time from launch to the intro's first frame.
#   scripts/measure-window.sh [GAME_FOLDER] [WIDTHxHEIGHT]
# GAME_FOLDER holds kestor and its data (default build/); WIDTHxHEIGHT resizes the window first
# (default: the size the game picks, 1024x768 on this 1920x1200 screen). Extra environment (such
# as KESTOR_PRESENT=renderer) passes through to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build}
SIZE=${2:-}
SECONDS_MEASURED=${KT_MEASURE_SECONDS:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "measure-window: needs $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

DISP=:$((90 + RANDOM % 100))
Xvfb "$DISP" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
HOMETMP=$(mktemp -d)
cleanup() { kill "${GPID:-}" 2>/dev/null || true; kill "$XPID" 2>/dev/null || true; rm -rf "$HOMETMP"; }
trap cleanup EXIT
sleep 1
export DISPLAY=$DISP SDL_AUDIODRIVER=dummy HOME=$HOMETMP XDG_DATA_HOME=$HOMETMP/data
export KESTOR_FRAME_LOG=$HOMETMP/frames.log
LAUNCH=$(date +%s.%N)
"$GAME/kestor" >/dev/null 2>&1 &
GPID=$!
sleep 2
WIN=$(xdotool search --sync --pid "$GPID" | head -n 1)
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || true
if [ -n "$SIZE" ]; then xdotool windowsize --sync "$WIN" "${SIZE%x*}" "${SIZE#*x}"; sleep 1; fi
cpu() { awk '{print $14 + $15}' "/proc/$GPID/stat"; }
SPANS=()
measure() {
  local a b from
  from=$(date +%s.%N); a=$(cpu); sleep "$SECONDS_MEASURED"; b=$(cpu)
  SPANS+=("$1 $from $(date +%s.%N)")
  awk -v a="$a" -v b="$b" -v s="$SECONDS_MEASURED" -v t="$(getconf CLK_TCK)" -v what="$1" \
    'BEGIN { printf "%s: %.1f %% of one core\n", what, (b - a) / t / s * 100 }'
}
key() { xdotool key --window "$WIN" "$1"; sleep "${2:-0.5}"; }
echo "window $(xdotool getwindowgeometry "$WIN" | awk '/Geometry/ {print $2}')"
key space 2           # skip the intro
measure menu
key Return 1.5        # START GAME
key Return 1          # QUICK GAME
measure flight

# The frame log is written when the game closes (SIGTERM closes it as the window's close button).
kill -TERM "$GPID"; wait "$GPID" 2>/dev/null || true; GPID=
if [ -s "$KESTOR_FRAME_LOG" ]; then
  awk -v launch="$LAUNCH" 'NR == 2 { printf "start-up: %.0f ms from launch to the first frame (%s)\n", ($2 - launch) * 1000, hdr } NR == 1 { hdr = $0; sub(/.*presented by /, "", hdr) }' "$KESTOR_FRAME_LOG"
  for span in "${SPANS[@]}"; do
    set -- $span
    awk -v what="$1" -v from="$2" -v to="$3" '!/^#/ && $2 >= from && $2 <= to {
        if (!n) { c0 = $3; w0 = $2 } n++; c1 = $3; w1 = $2 }
      END { if (n > 1) printf "%s: %.1f frames/s, %.2f ms of CPU a frame\n", what, (n - 1) / (w1 - w0), (c1 - c0) / (n - 1) * 1000 }' "$KESTOR_FRAME_LOG"
  done
fi
