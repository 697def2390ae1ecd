#!/usr/bin/env bash
# Installs what is missing, builds, and takes the bundled example sound
# through the whole road: example WAV to track file, MML text, pictures and
# the chip preview.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
bin=build/release
mkdir -p "$bin/example"
"$bin/tools/make-example-wav" "$bin/example/example.wav"
# The whole road in one command: the track file, the MML text, both pictures,
# the chip preview and its VGM log, and how close the preview comes.
"$bin/cli/tonalyx-cli" --summary --mml --plot --preview --vgm \
  --compare "$bin/example/example.wav" "$bin/example/example.wav"
echo
echo "Start of the MML text:"
head -n 12 "$bin/example/example.txt" | tr -d '\r'
echo
echo "WAV file:   $PWD/$bin/example/example.wav"
echo "Track file: $PWD/$bin/example/example.dat"
echo "MML text:   $PWD/$bin/example/example.txt"
echo "Pictures:   $PWD/$bin/example/example.spectrogram.png, example.pianoroll.png"
echo "Preview:    $PWD/$bin/example/example.preview.wav (VGM log: example.vgm)"
echo "Studio:     $PWD/$bin/studio/tonalyx-studio $bin/example/example.wav"
