#!/usr/bin/env bash
# Measures the --compare figures of the README's "Hearing the result": the
# bundled example, a speech sample (espeak-ng) and a music sample (sox), each
# analysed, converted for every chip and previewed; then, to show what the
# figure separates, the same previews against the sound a semitone higher
# and against white noise. Needs a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release
work=$bin/preview-figures
mkdir -p "$work"
"$bin/tools/make-example-wav" "$work/example.wav"
espeak-ng -w "$work/speech-raw.wav" "Every frame becomes six voices, and the chip sings them back."
sox "$work/speech-raw.wav" -r 44100 -b 16 -c 1 "$work/speech.wav"
# A plucked melody over a held bass: C E G C' A F D, then the bass alone.
sox -n -r 44100 -b 16 -c 1 "$work/melody.wav" synth 0.4 pluck C4 : synth 0.4 pluck E4 : synth 0.4 pluck G4 \
  : synth 0.4 pluck C5 : synth 0.8 pluck A4 : synth 0.8 pluck F4 : synth 1.2 pluck D4
sox -n -r 44100 -b 16 -c 1 "$work/bass.wav" synth 4.4 triangle C2 vol 0.5
sox -m "$work/melody.wav" "$work/bass.wav" "$work/music.wav" norm -3
printf '%-8s %-6s %8s %10s %8s\n' sound source preview semitone noise
for sound in example speech music; do
  wav=$work/$sound.wav
  sox "$wav" "$work/$sound-up.wav" pitch 100
  sox "$wav" "$work/$sound-noise.wav" synth whitenoise vol 0.3
  "$bin/cli/tonalyx-cli" -q --no-stagger "$wav"
  for source in psg scc fm; do
    "$bin/cli/scorvane-cli" -q --source "$source" "$work/$sound.dat"
    figure() {
      "$bin/cli/scorvane-render" -q --compare "$1" "$work/$sound.txt" | sed 's/.*similarity \([-0-9.]*\).*/\1/'
    }
    printf '%-8s %-6s %8s %10s %8s\n' "$sound" "$source" "$(figure "$wav")" \
      "$(figure "$work/$sound-up.wav")" "$(figure "$work/$sound-noise.wav")"
  done
done
