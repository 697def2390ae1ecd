#pragma once
// Places in a sound as people write them: "90", "1:30", "1:30.250" or
// "1:02:30", and as the tools print them, "1:30.250".

#include <optional>
#include <string>
#include <string_view>

namespace sound {

// Seconds, M:SS or H:MM:SS, each with an optional fraction of a second after
// a point; nothing for any other text. Minutes and seconds after a colon have
// two digits below 60.
std::optional<double> parseTime(std::string_view text);

// A length or a place in a sound as minutes, seconds and thousandths: "2:05.250".
std::string lengthText(double seconds);

}  // namespace sound
