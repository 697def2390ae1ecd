#pragma once
// The chosen paths as MML text with only the commands the preview reads:
// notes and rests with tick lengths, V, O, @\ detune, @ (FM instrument, SCC
// waveform). Every frame boundary falls on a whole sixtieth: each length is
// the difference of the first ticks at which the preview's timing reaches
// the two sixtieths.

#include <string>
#include <vector>

#include "imitate/channel_search.h"

namespace imitate {

struct TextLayout {
  int tempo = 120;
  int compensation = 0;
  int sixtiethsPerFrame = 1;
};

std::string mmlText(const ChipTables& tables, const std::vector<ChannelPath>& paths,
                    const TextLayout& layout);

}  // namespace imitate
