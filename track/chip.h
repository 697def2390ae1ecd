#pragma once
// The three sound chips the MML text is written for, and the letters that
// name their channels in it: the generator writes them, the chip preview and
// the pictures read them, so they are defined once, here.

namespace track {

enum class Chip { psg, scc, fm };

// The thirteen channel letters, in this order: 1-3 PSG, 4-8 SCC, 9 a-d FM.
inline constexpr int kChannelSlots = 13;
inline constexpr char kChannelLetters[kChannelSlots + 1] = "123456789abcd";

// The slot of the chip's first channel letter.
constexpr int firstSlot(Chip chip) {
  return chip == Chip::psg ? 0 : chip == Chip::scc ? 3 : 8;
}

// What the chip adds to a tone period before dividing its clock by it: the
// SCC divides by the period plus one, the PSG by the period itself.
constexpr int periodOffset(Chip chip) {
  return chip == Chip::scc ? 1 : 0;
}

}  // namespace track
