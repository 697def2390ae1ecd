#pragma once
// Imitating a recorded sound with a chip (analysis by synthesis): the
// recording's spectrum every sixtieth of a second is compared with the sound
// of candidate chip settings, predicted by the preview's own chip models, and
// a pass over time picks for every channel the notes, volumes, detunes,
// instruments (FM) and waveforms (SCC) whose sum sounds closest, charging for
// every change so that held notes stay held. The result is MML text with the
// commands the preview reads, and for the SCC the waveforms it plays.

#include <cstdint>
#include <span>
#include <string>

#include "player/chip_model.h"
#include "player/mml_reader.h"

namespace imitate {

struct ImitateSettings {
  player::Chip chip = player::Chip::fm;
  int channels = 5;  // 3..5; the PSG has 3
  int tempo = 120;   // 75..320, as the preview plays the text
  int compensation = 0;
  int unit = 15;       // decisions per second: 15, 20, 30 or 60
  double gain = 1.0;   // on top of the file's own gain (the volume setting)
  bool detune = true;  // pitches between the chip's notes
  int threads = 0;     // 0: one per hardware thread
};

// Progress and stop requests, as the analysis has them.
class ImitateHost {
 public:
  virtual ~ImitateHost() = default;
  // The share of the work done, 0..1.
  virtual void progress(double done) = 0;
  // Asked now and then; true ends the search without a result.
  virtual bool stopRequested() = 0;
};

struct Imitation {
  std::string mml;                // CR LF lines
  player::WaveformSet waveforms;  // SCC only: the tables the text's @ numbers play
};

enum class ImitateStatus { done, stopped, tooLong };

// `samples`: mono, 44,100 Hz. Sounds longer than the preview's limit (an
// hour) are refused. Ten minutes take seconds (bench/imitate_bench).
ImitateStatus imitateSound(std::span<const std::int16_t> samples, const ImitateSettings& settings,
                           ImitateHost* host, Imitation& result);

// The waveform file beside the text: one table a line, 32 values from -128
// to 127, as scorvane-render --waves reads it.
std::string waveformFileText(const player::WaveformSet& waveforms);

}  // namespace imitate
