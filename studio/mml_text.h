#pragma once
// An MML text as the studio's editor holds it, read and laid out at a tempo
// and compensation: its timeline to render, where each of its lines sounds
// (for a play cursor that follows the text and a text cursor that moves the
// play position), or the place and words of the first problem.

#include <string>
#include <vector>

#include "player/timeline.h"

namespace studio {

// Where a text went wrong. `line` and `column` count from 1 (the column in
// bytes, as the reader counts it); both are 0 for a problem of the whole text,
// such as its length.
struct MmlProblem {
  int line = 0;
  int column = 0;
  std::string what;  // the reader's words, without the place
};

// The lines of one channel and when each starts, in seconds, in text order.
struct ChannelLines {
  std::vector<int> lines;
  std::vector<double> starts;
};

struct MmlLayout {
  bool ok = false;
  MmlProblem problem;  // when not ok
  player::Timeline timeline;
  std::vector<ChannelLines> channels;
};

MmlLayout layOutMml(const std::string& text, int tempo, int compensation);

// The line each channel plays at `seconds`, in channel order; none for a
// channel that has not started a line yet.
std::vector<int> linesPlayingAt(const MmlLayout& layout, double seconds);
// When the line `line` starts sounding; negative for a line that plays nothing.
double lineStart(const MmlLayout& layout, int line);

}  // namespace studio
