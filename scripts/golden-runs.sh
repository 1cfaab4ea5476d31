#!/usr/bin/env bash
# Plays a fixed set of seeded, scripted headless sessions and keeps their traces, state dumps and
# frames in OUTDIR. Two builds that should behave alike give folders that `diff -r` finds equal;
# use it around a change that must not alter what the game does:
#
#   scripts/golden-runs.sh build /tmp/before     # on the old commit
#   scripts/golden-runs.sh build /tmp/after      # on the new one
#   diff -r /tmp/before /tmp/after
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: scripts/golden-runs.sh BUILD_DIR OUTDIR" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
OUT=$2
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One session: NAME, then the runner's arguments; the input script comes on standard input.
session() {
  local name=$1
  shift
  local root="$WORK/$name"
  mkdir -p "$root/maps" "$root/save" "$OUT/$name"
  for f in data.vtd standard.Fnt menu2.Fnt menu.Fnt begin.fnt audio campaign.cpm; do
    if [ -e "$BUILD/$f" ]; then ln -s "$BUILD/$f" "$root/$f"; fi
  done
  cat >"$root/input.txt"
  local shots=()
  local t
  for t in $SHOTS; do shots+=(--shot "$t:$OUT/$name/frame-$t.png"); done
  "$BUILD/kestor-headless" --root "$root" --input "$root/input.txt" --trace "$OUT/$name/trace.txt" \
    --state "$OUT/$name/state.json" "${shots[@]}" "$@" >"$OUT/$name/log.txt" 2>&1 ||
    echo "exit $?" >>"$OUT/$name/log.txt"
  # Files the session wrote, byte for byte (the data files are links, the script is ours).
  (cd "$root" && find . -type f ! -name input.txt -print0 | sort -z |
    xargs -0 -r sha256sum) >"$OUT/$name/files.txt"
}

SHOTS="300 1100 2100 2700 3400 3850" session intro --seed 1 --ticks 3900 </dev/null

SHOTS="40 120 260" session mainmenu --seed 2 --enter mainmenu --ticks 300 <<'EOF'
40 key down 208
41 key up 208
100 mouse move 60 100
180 mouse move 0 -40
EOF

SHOTS="50 200 400 700 1000" session flight --seed 3 --enter quickgame --ticks 1200 <<'EOF'
20 key down 208
150 key down 203
190 key up 203
300 key up 208
320 key down 57
321 key up 57
400 key down 60
402 key up 60
500 key down 208
700 key down 205
760 key up 205
EOF

SHOTS="150 250 330 460 520" session flow --seed 1 --ticks 700 <<'EOF'
1 key down 57
3 key up 57
60 key down 28
62 key up 28
110 key down 28
112 key up 28
200 key down 1
202 key up 1
240 key down 200
250 key up 200
260 key down 28
262 key up 28
320 key down 57
322 key up 57
340 key down 208
400 key down 208
400 key up 208
440 key down 28
442 key up 28
480 key down 1
482 key up 1
500 key down 200
501 key up 200
620 key down 28
622 key up 28
EOF

SHOTS="60 200 400" session gameselect --seed 4 --enter mainmenu --ticks 500 <<'EOF'
40 key down 28
42 key up 28
100 key down 208
125 key up 208
150 mouse move -40 80
300 key down 1
302 key up 1
EOF

SHOTS="100 250 500" session credits --seed 5 --enter credits --ticks 600 <<'EOF'
550 key down 1
551 key up 1
EOF

SHOTS="80 160 240" session pause --seed 6 --enter quickgame --ticks 800 <<'EOF'
30 key down 208
60 key up 208
70 key down 1
71 key up 1
120 key down 208
130 key up 208
150 key down 1
151 key up 1
200 key down 208
300 key down 1
301 key up 1
350 key down 200
351 key up 200
380 key down 28
381 key up 28
450 key down 57
451 key up 57
EOF

echo "golden runs written to $OUT"
