#pragma once
// The notes of any MML text, for the piano roll: an edited or opened text, or
// an imitated one, has no generator's track behind it, so its notes are read
// from the registers its timeline holds, sixtieth by sixtieth.

#include "player/timeline.h"
#include "view/piano_roll_notes.h"

namespace view {

// The first kMaxChannels channels of the text, in slot order.
PianoRollNotes notesOfTimeline(const player::Timeline& timeline);

}  // namespace view
