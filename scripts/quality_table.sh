#!/usr/bin/env bash
# The quality table of the README's "Imitating the sound": a small corpus
# made here (speech from espeak-ng; single instruments, chords, a vowel, a
# drum loop and a short piece synthesised with sox), each taken to MML text
# for every chip by the plain conversion and by --imitate, both at --unit 60,
# with the --compare figure of each and the seconds each took. Prints a
# Markdown table. Needs a release build, espeak-ng and sox.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/release/cli
work=${1:-build/release/quality}
mkdir -p "$work"
cd "$work"

make_corpus() {
  local r="-r 44100 -b 16 -c 1"
  espeak-ng -w speech-raw.wav "Every frame becomes six voices, and the chip sings them back."
  sox speech-raw.wav $r speech.wav
  espeak-ng -v en+f3 -w speech2-raw.wav "Quiet passages stay quiet, and held notes stay held."
  sox speech2-raw.wav $r speech2.wav
  # A sung "ah": a sawtooth at 110 Hz with three formants.
  sox -n $r vowel.wav synth 2 sawtooth 110 equalizer 700 1q +15 equalizer 1220 1q +12 \
    equalizer 2600 1q +10 lowpass 4000 fade 0.05 2 0.2 norm -3
  # Single instruments: a flute-like sine with a little breath, a plucked
  # string, a brass-like sawtooth.
  sox -n $r flute.wav synth 0.4 sine C5 : synth 0.4 sine D5 : synth 0.4 sine E5 \
    : synth 0.8 sine G5 : synth 0.8 sine E5 tremolo 5 20 fade 0.02 0 0.05 norm -3
  sox -n $r pluck.wav synth 0.4 pluck C4 : synth 0.4 pluck E4 : synth 0.4 pluck G4 \
    : synth 0.4 pluck C5 : synth 0.8 pluck A4 : synth 0.8 pluck F4 norm -3
  sox -n $r brass.wav synth 0.5 sawtooth G3 : synth 0.5 sawtooth C4 : synth 1 sawtooth E4 \
    lowpass 2500 fade 0.03 0 0.05 norm -3
  # Chords: C, F, G and C major, three plucked notes each.
  for chord in "C4 E4 G4" "F3 A3 C4" "G3 B3 D4" "C4 E4 G4"; do
    set -- $chord
    sox -n $r "chord-$1.wav" synth 0.8 pluck "$1" synth 0.8 pluck "$2" synth 0.8 pluck "$3" 2>/dev/null ||
      sox -n $r "chord-$1.wav" synth 0.8 pluck "$1"
  done
  sox -n $r c1.wav synth 0.8 pluck C4 ; sox -n $r c2.wav synth 0.8 pluck E4 ; sox -n $r c3.wav synth 0.8 pluck G4
  sox -n $r f1.wav synth 0.8 pluck F3 ; sox -n $r f2.wav synth 0.8 pluck A3 ; sox -n $r f3.wav synth 0.8 pluck C4
  sox -n $r g1.wav synth 0.8 pluck G3 ; sox -n $r g2.wav synth 0.8 pluck B3 ; sox -n $r g3.wav synth 0.8 pluck D4
  sox -m c1.wav c2.wav c3.wav cc.wav ; sox -m f1.wav f2.wav f3.wav ff.wav ; sox -m g1.wav g2.wav g3.wav gg.wav
  sox cc.wav ff.wav gg.wav cc.wav chords.wav norm -3
  # A drum loop: kick, hat, snare, hat, twice over.
  sox -n $r kick.wav synth 0.25 sine 150-45 fade 0 0.25 0.2
  sox -n $r snare.wav synth 0.25 whitenoise lowpass 5000 fade 0 0.25 0.22 : synth 0.25 sine 190 fade 0 0.25 0.2
  sox -n $r hat.wav synth 0.25 whitenoise highpass 6000 fade 0 0.25 0.2 vol 0.4
  sox kick.wav hat.wav snare.wav hat.wav kick.wav kick.wav snare.wav hat.wav drums.wav norm -3
  # A short piece: a plucked melody over a held triangle bass.
  sox -n $r melody.wav synth 0.4 pluck C4 : synth 0.4 pluck E4 : synth 0.4 pluck G4 \
    : synth 0.4 pluck C5 : synth 0.8 pluck A4 : synth 0.8 pluck F4 : synth 1.2 pluck D4
  sox -n $r bass.wav synth 4.4 triangle C2 vol 0.5
  sox -m melody.wav bass.wav music.wav norm -3
}

figure() {  # figure WAV SOURCE [--imitate]: prints "similarity seconds"
  local wav=$1 source=$2
  shift 2
  local start end similarity
  start=$(date +%s.%N)
  similarity=$("$bin/tonalyx-cli" -q --unit 60 --mml --source "$source" "$@" --compare "$wav" "$wav" |
    sed -n 's/.*similarity \([-0-9.]*\).*/\1/p')
  end=$(date +%s.%N)
  printf '%s %.1f' "$similarity" "$(echo "$end - $start" | bc)"
}

make_corpus >/dev/null 2>&1
printf '| sound | chip | plain | imitate | gain | plain s | imitate s |\n'
printf '|---|---|---|---|---|---|---|\n'
for sound in speech speech2 vowel flute pluck brass chords drums music; do
  for source in psg scc fm; do
    read -r plain plainTime <<<"$(figure "$sound.wav" "$source")"
    read -r imitated imitatedTime <<<"$(figure "$sound.wav" "$source" --imitate)"
    printf '| %s | %s | %s | %s | %+.3f | %s | %s |\n' "$sound" "${source^^}" "$plain" "$imitated" \
      "$(echo "$imitated - $plain" | bc)" "$plainTime" "$imitatedTime"
  done
done
