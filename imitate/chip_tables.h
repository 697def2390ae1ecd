#pragma once
// What every candidate sounds like: for each program (FM instrument or SCC
// waveform) and grid pitch, the band spectrum (player/band_spectrum.h) of the
// chip model playing that note at volume 15, at its gain in the preview's
// mix. Made once by rendering the models themselves, so that the search
// predicts exactly what the preview plays. FM notes change as they sound
// (attack, decay, percussive fall): their spectra are kept at several ages
// after key-on; PSG and SCC notes are steady and have one.
// Volumes scale a spectrum as the models do: the PSG's measured level table,
// the SCC's linear steps, the FM's 3 dB steps.
// Notes are rendered on the semitones; a pitch a third of a semitone off
// reads its semitone's spectrum moved one band (the bands are a third of a
// semitone apart, so a harmonic series moves by one band), which makes the
// tables three times quicker to build.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "imitate/chip_tones.h"
#include "player/band_spectrum.h"
#include "player/chip_model.h"

namespace imitate {

class ChipTables {
 public:
  // `programs`: the @ numbers to tabulate (FM 1..15; SCC indices into
  // `waveforms`; the PSG has one, 0). Rendering runs on up to `threads`
  // threads.
  ChipTables(player::Chip chip, std::vector<int> programs, const player::WaveformSet& waveforms,
             bool detune, int threads);

  player::Chip chip() const { return chip_; }
  const std::vector<int>& programs() const { return programs_; }
  int programCount() const { return static_cast<int>(programs_.size()); }
  const ChipTone& tone(int p) const { return tones_[p]; }

  // The spectrum of program index i at grid pitch p, `age` sixtieths after
  // key-on, at volume 15. Between the ages kept, FM spectra are interpolated
  // in dB, and past the last they go on falling as they fell between the
  // last two (a percussive note's fall is steady in dB); those are made in
  // `scratch`.
  const float* spectrum(int i, int p, int age, std::span<float> scratch) const;
  // The same at an age kept in the tables (0 is always kept).
  const float* keptSpectrum(int i, int p, int ageIndex) const;
  float* row(int i, int semitone, int ageIndex);
  // The shape of a new note of program index i at grid pitch p, for a quick
  // first choice among candidates: its dB spectrum read as the comparison
  // reads it (whatever the volume, the shape is the same), with the sum of
  // its values and their spread (sum of squared differences from their mean).
  struct Shape {
    const float* db;
    float sum, spread;
  };
  Shape shape(int i, int p) const;

  // The power factor of volume v (1 at 15); 0 for a silent volume.
  double volumePower(int v) const;
  int lowestVolume() const { return chip_ == player::Chip::fm ? 0 : 1; }

 private:
  void renderProgram(int i, const player::WaveformSet& waveforms);

  player::Chip chip_;
  std::vector<int> programs_;
  std::vector<int> ages_;
  std::vector<ChipTone> tones_;
  double gain_ = 1.0;
  void makeShapes();

  std::vector<float> spectra_;  // [program][semitone][age][one band of margin, bands, one more]
  std::vector<float> shapes_;   // [program][semitone][the same], at key-on
  std::vector<std::array<float, 2>> shapeStats_;  // [program][semitone]: sum, spread
};

// The tables of the PSG (program 0) or the FM (all fifteen instruments),
// made once for the process and shared.
std::shared_ptr<const ChipTables> sharedTables(player::Chip chip, bool detune, int threads);

}  // namespace imitate
