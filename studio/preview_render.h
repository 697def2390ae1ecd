#pragma once
// The chip preview of the studio's MML text, made by the player library as
// scorvane-cli --preview makes it: the text read and laid out at the tempo
// and compensation it was generated with, then rendered with each channel
// alone (the stems), which mute and solo mix without rendering again.

#include <cstdint>
#include <string>
#include <vector>

#include "player/mixer.h"
#include "player/timeline.h"

namespace studio {

struct Preview {
  player::Timeline timeline;
  player::Rendering rendering;  // the mix, and a stem for every channel of the text
};

// Reads and lays out `mml`; the problem, empty on success.
std::string layOutPreview(const std::string& mml, int tempo, int compensation,
                          player::Timeline& timeline);

// The whole preview with its stems, every channel heard.
player::Rendering renderPreview(const player::Timeline& timeline);

// `seconds` of the preview from `from`, rendered on their own: what is heard
// at once after a change while the whole renders. The chips start there afresh,
// so it is close to the whole one's stretch, not equal.
std::vector<std::int16_t> renderStretch(const player::Timeline& timeline, double from,
                                        double seconds);

// The channels of `audible` mixed from the stems; every channel gives the mix itself.
std::vector<std::int16_t> mixAudible(const player::Rendering& rendering,
                                     const player::ChannelSet& audible);

// The channel letters of the text, in stem order.
std::string channelLetters(const player::Timeline& timeline);

}  // namespace studio
