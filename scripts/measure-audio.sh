#!/usr/bin/env bash
# Measures the game's music and samples as a player hears them: kt-measure-audio renders each
# through the game's own mixer (the flight tune with the flight's jump back from order 10, the intro
# stopped where the intro stops it, the engine with its loop jump) and prints timing, repetition,
# spectrum and click figures; ffmpeg's EBU R128 meter adds integrated loudness, loudness range and
# true peak. Needs ffmpeg (Debian package "ffmpeg"), and sox for the spectrograms; the build and
# the tests need neither.
#
#   scripts/measure-audio.sh [BUILD_DIR [AUDIO_DIR]] [--spectrograms DIR]
#
# BUILD_DIR holds kt-measure-audio (default: build); AUDIO_DIR the files to judge (default:
# BUILD_DIR/audio). With --spectrograms, a PNG spectrogram of every rendering goes to DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

SPECTRO=""
ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --spectrograms) SPECTRO="$2"; shift 2 ;;
    *) ARGS+=("$1"); shift ;;
  esac
done
BUILD=${ARGS[0]:-build}
AUDIO=${ARGS[1]:-$BUILD/audio}
TOOL="$BUILD/kt-measure-audio"

if ! command -v ffmpeg >/dev/null 2>&1; then
  echo "measure-audio: needs ffmpeg (apt-get install ffmpeg)" >&2
  exit 1
fi
if [ -n "$SPECTRO" ] && ! command -v sox >/dev/null 2>&1; then
  echo "measure-audio: --spectrograms needs sox (apt-get install sox)" >&2
  exit 1
fi
if [ ! -x "$TOOL" ]; then
  echo "measure-audio: build $TOOL first (cmake --build $BUILD --target kt-measure-audio)" >&2
  exit 1
fi

WAV=$(mktemp -d)
trap 'rm -rf "$WAV"' EXIT
"$TOOL" "$AUDIO" "$WAV" | tee "$WAV/figures.txt"

# The flight tune is judged over its loop (from its top to where it repeats).
loop_end=$(awk '/^back.mo3 +loop window/ {print $5}' "$WAV/figures.txt")

echo
echo "EBU R128 (ffmpeg ebur128; short effects are judged by their loudest 400 ms, max momentary):"
printf '%-14s %12s %10s %12s %16s\n' "" "integrated" "range" "true peak" "max momentary"
for f in back intro mouseover eg fuelalert prop cooler; do
  [ -f "$WAV/$f.wav" ] || continue
  trim=()
  [ "$f" = back ] && [ -n "$loop_end" ] && trim=(-t "$loop_end")
  out=$(ffmpeg -nostdin -nostats -hide_banner "${trim[@]}" -i "$WAV/$f.wav" -af ebur128=peak=true -f null - 2>&1)
  summary=$(echo "$out" | sed -n '/Summary:/,$p')
  i=$(echo "$summary" | awk '/^ *I:/ {print $2}')
  lra=$(echo "$summary" | awk '/^ *LRA:/ {print $2}')
  tp=$(echo "$summary" | awk '/^ *Peak:/ {print $2}')
  m=$(echo "$out" | grep -o 'M: *[-0-9.]*' | awk '{print $2}' | sort -g | tail -n 1)
  printf '%-14s %7s LUFS %7s LU %7s dBTP %9s LUFS\n' "$f" "$i" "$lra" "$tp" "$m"
  if [ -n "$SPECTRO" ]; then
    mkdir -p "$SPECTRO"
    cut=()
    [ ${#trim[@]} -gt 0 ] && cut=(trim 0 "$loop_end")
    sox -V1 "$WAV/$f.wav" -n "${cut[@]}" remix 1,2 spectrogram -x 1200 -y 480 -z 90 -t "$f" -o "$SPECTRO/$f.png"
  fi
done
