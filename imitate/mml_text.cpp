#include "imitate/mml_text.h"

#include <algorithm>

#include "player/timeline.h"
#include "track/chip.h"
#include "track/note_lengths.h"

namespace imitate {
namespace {

constexpr int kEventsPerLine = 16;
constexpr std::int64_t kLongest = 65'535;  // ticks of one note or rest
constexpr char kNoteNames[12][3] = {"C",  "C+", "D",  "D+", "E",  "F",
                                    "F+", "G",  "G+", "A",  "A+", "B"};

char letterOf(player::Chip chip, int channel) {
  return track::kChannelLetters[track::firstSlot(chip) + channel];
}

// The first tick at which the preview's timing reaches sixtieth s.
class TickClock {
 public:
  TickClock(int tempo, int compensation)
      : wholeNote_(track::sixtiethsPerWholeNote(tempo)), compensation_(compensation) {}
  std::int64_t tickOf(std::int64_t s) {
    // S rises by at most one sixtieth a tick (a whole note is at most 192
    // sixtieths), so stepping on from the last answer finds the first.
    while (player::sixtiethOfTick(tick_, wholeNote_, compensation_) < s) ++tick_;
    return tick_;
  }

 private:
  std::int64_t wholeNote_;
  int compensation_;
  std::int64_t tick_ = 0;
};

struct Event {
  std::int64_t from = 0, to = 0;  // sixtieths
  ChannelChoice choice;
};

// Frames merged into events: a new one wherever what sounds changes, and on
// FM wherever a note is keyed again.
std::vector<Event> eventsOf(const ChannelPath& path, int sixtiethsPerFrame) {
  std::vector<Event> events;
  for (std::size_t f = 0; f < path.size(); ++f) {
    const ChannelChoice& c = path[f];
    const std::int64_t from = std::int64_t(f) * sixtiethsPerFrame;
    if (!events.empty()) {
      const ChannelChoice& last = events.back().choice;
      const bool same =
          last.pitch == c.pitch &&
          (c.pitch < 0 || (last.program == c.program && last.volume == c.volume && c.age != 0));
      if (same) {
        events.back().to = from + sixtiethsPerFrame;
        continue;
      }
    }
    events.push_back({from, from + sixtiethsPerFrame, c});
  }
  return events;
}

class ChannelWriter {
 public:
  ChannelWriter(char letter, const ChipTables& tables, const TextLayout& layout)
      : letter_(letter),
        tables_(tables),
        clock_(layout.tempo, layout.compensation),
        // Before any @ an FM channel plays 15, an SCC channel waveform 0;
        // the PSG has no @ and its one program is 0.
        program_(tables.chip() == player::Chip::fm ? 15 : 0) {}

  // A command and its number.
  void put(const char* command, int number) {
    line_ += command;
    line_ += std::to_string(number);
  }

  void write(const Event& event) {
    const std::int64_t from = clock_.tickOf(event.from);
    std::int64_t length = clock_.tickOf(event.to) - from;
    const ChannelChoice& c = event.choice;
    if (c.pitch >= 0) noteCommands(c);
    while (length > 0) {
      const std::int64_t part = std::min(length, kLongest);
      line_ += c.pitch < 0 ? "R" : kNoteNames[tables_.tone(c.pitch).note % 12];
      line_ += '%';
      line_ += std::to_string(part);
      length -= part;
      endEvent();
    }
  }

  std::string finish() {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    if (!line_.empty()) endLine();
    return lines_;
  }

 private:
  void noteCommands(const ChannelChoice& c) {
    const ChipTone& tone = tables_.tone(c.pitch);
    if (tables_.programs()[c.program] != program_) {
      program_ = tables_.programs()[c.program];
      put("@", program_);
    }
    if (tone.detune != detune_) {
      detune_ = tone.detune;
      put("@\\", detune_);
    }
    if (c.volume != volume_) {
      volume_ = c.volume;
      put("V", volume_);
    }
    if (tone.note / 12 != octave_) {
      octave_ = tone.note / 12;
      put("O", octave_);
    }
  }

  void endEvent() {
    if (++events_ % kEventsPerLine != 0) {
      line_ += " ";
      return;
    }
    endLine();
  }

  void endLine() {
    lines_ += letter_;
    lines_ += ' ';
    lines_ += line_;
    lines_ += "\r\n";
    line_.clear();
  }

  char letter_;
  const ChipTables& tables_;
  TickClock clock_;
  std::string lines_, line_;
  int events_ = 0;
  int program_;
  int detune_ = -100000;
  int volume_ = 15;
  int octave_ = 4;
};

}  // namespace

std::string mmlText(const ChipTables& tables, const std::vector<ChannelPath>& paths,
                    const TextLayout& layout) {
  std::string text;
  for (std::size_t c = 0; c < paths.size(); ++c) {
    ChannelWriter writer(letterOf(tables.chip(), static_cast<int>(c)), tables, layout);
    for (const Event& event : eventsOf(paths[c], layout.sixtiethsPerFrame)) writer.write(event);
    text += writer.finish();
  }
  return text;
}

}  // namespace imitate
