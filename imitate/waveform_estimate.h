#pragma once
// An SCC waveform estimated from the recording: at the notes one or more
// channels play, the recording's harmonics (a direct transform at each
// multiple of the note's exact frequency) give the table's harmonic
// magnitudes (energy-averaged over the notes) and phases (each relative to
// the fundamental's, averaged coherently, so that where a note starts in its
// cycle does not matter). The chip holds each sample for 1/32 of a cycle,
// which dulls harmonic h by sinc(h / 32); that is undone. The table is put in
// sine phase (its fundamental a sine from sample 0) and scaled to a peak of
// 127, so that the volume steps do the rest.

#include <cstdint>
#include <span>
#include <vector>

#include "imitate/channel_search.h"

namespace imitate {

// The table for the channels whose paths are given; the built-in sine when
// none of them sounds.
player::Waveform estimateWaveform(std::span<const std::int16_t> samples,
                                  const std::vector<const ChannelPath*>& paths,
                                  const ChipTables& tables, int sixtiethsPerFrame);

}  // namespace imitate
