#include "studio/mml_text.h"

#include <algorithm>
#include <cstdio>

#include "player/mml_reader.h"
#include "track/note_lengths.h"

namespace studio {
namespace {

// The reader and the timeline name the text in their problems; the studio
// shows the place itself, so the name is this and is taken off again.
constexpr char kName[] = "MML";

// "MML:LINE:COLUMN: what" as the reader writes it, or "MML: what".
MmlProblem problemOf(const std::string& text) {
  MmlProblem problem;
  int line = 0, column = 0, used = 0;
  const std::string prefix = std::string(kName) + ":";
  const std::string rest = text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
  if (std::sscanf(rest.c_str(), "%d:%d: %n", &line, &column, &used) == 2 && used > 0) {
    problem.line = line;
    problem.column = column;
    problem.what = rest.substr(static_cast<std::size_t>(used));
  } else {
    problem.what = rest.rfind(' ', 0) == 0 ? rest.substr(1) : rest;
  }
  return problem;
}

}  // namespace

MmlLayout layOutMml(const std::string& text, int tempo, int compensation) {
  MmlLayout layout;
  player::MmlSong song;
  std::string problem = player::readMml(text, kName, song);
  if (problem.empty()) {
    player::TimingSettings timing;
    timing.tempo = tempo;
    timing.compensation = compensation;
    problem = player::buildTimeline(song, timing, kName, layout.timeline);
  }
  if (!problem.empty()) {
    layout.problem = problemOf(problem);
    layout.timeline = {};
    return layout;
  }
  layout.ok = true;
  const std::int64_t wholeNote = track::sixtiethsPerWholeNote(tempo);
  for (const player::MmlStream& stream : song.streams) {
    ChannelLines channel;
    for (const player::MmlLineStart& start : stream.lines) {
      channel.lines.push_back(start.line);
      channel.starts.push_back(player::sixtiethOfTick(start.tick, wholeNote, compensation) / 60.0);
    }
    layout.channels.push_back(std::move(channel));
  }
  return layout;
}

std::vector<int> linesPlayingAt(const MmlLayout& layout, double seconds) {
  std::vector<int> lines;
  for (const ChannelLines& channel : layout.channels) {
    // The last line that has started; of lines that start together (an empty
    // one before a note), the one that sounds.
    const auto after = std::upper_bound(channel.starts.begin(), channel.starts.end(), seconds);
    if (after != channel.starts.begin())
      lines.push_back(channel.lines[static_cast<std::size_t>(after - channel.starts.begin()) - 1]);
  }
  return lines;
}

double lineStart(const MmlLayout& layout, int line) {
  for (const ChannelLines& channel : layout.channels)
    for (std::size_t i = 0; i < channel.lines.size(); ++i)
      if (channel.lines[i] == line) return channel.starts[i];
  return -1;
}

}  // namespace studio
