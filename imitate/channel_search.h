#pragma once
// The search for one channel, against what the other channels already play:
// every frame gets a short list of candidates (pitches from the harmonic
// structure, each program allowed, the volume step that fits best, found by
// stepping from a least-squares estimate), scored with the sound the chip
// tables predict; then a beam search over time chooses the path of lowest
// total cost, where every change costs: a new note or instrument more than a
// new volume (on FM a new volume keys the note again, so it costs as much),
// and a held note goes on at its age, so that an FM note keeps sounding as
// it decays. Frames of silence get rests.

#include <functional>
#include <vector>

#include "imitate/chip_tables.h"
#include "imitate/recording.h"

namespace imitate {

struct ChannelChoice {
  int pitch = -1;   // grid pitch; -1 is a rest
  int program = 0;  // index into the tables' programs
  int volume = 0;
  int age = 0;  // sixtieths since the note was keyed; 0 in the frame that keys it
};
using ChannelPath = std::vector<ChannelChoice>;

// Called now and then with the share of the channel done; false stops.
using SearchProgress = std::function<bool(double)>;

struct ChannelSearch {
  const RecordingFrames& recording;
  const std::vector<bool>& silent;  // frames that get rests
  const ChipTables& tables;
  std::vector<int> programs;  // the program indices this channel may use
  int threads = 1;
};

// The channel's path against `base`, the powers of the other channels
// ([frame][band]); empty when stopped.
ChannelPath searchChannel(const ChannelSearch& search, const std::vector<float>& base,
                          const SearchProgress& progress);

// Adds (sign 1) or removes (sign -1) the path's predicted powers to `base`.
void addPath(const ChannelPath& path, const ChipTables& tables, int sixtiethsPerFrame, float sign,
             std::vector<float>& base);

// Takes out the notes of channels after the first that do not make the
// frames closer to the recording by more than `worth` once the window's blur
// is heard: the search scores each frame as if its settings sounded alone in
// the window, so at a change, where the recording's window hears both notes,
// it fills other channels with short notes that the preview's window then
// blurs a second time. Short notes far quieter than a clean change of
// another channel beside them go too: they imitate the change's splatter,
// which the preview makes by itself and the blurred sum does not predict.
void dropUnheardNotes(const RecordingFrames& recording, const ChipTables& tables, float worth,
                      std::vector<ChannelPath>& paths);

// The total cost of the frames with `base` sounding.
double totalCost(const RecordingFrames& recording, const std::vector<float>& base);

}  // namespace imitate
