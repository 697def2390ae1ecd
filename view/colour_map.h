#pragma once
// The colour map of the spectrogram: dark for quiet, bright for loud.

#include <array>
#include <cstdint>

namespace view {

// 256 colours, 0xRRGGBB, from the quietest level to the loudest.
extern const std::array<std::uint32_t, 256> kViridis;

// The colour of a level given as its share of the shown range, 0 (floor) to 1 (top).
std::uint32_t levelColour(float share);

}  // namespace view
