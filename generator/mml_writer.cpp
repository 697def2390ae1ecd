/*
 * Composes MML text from a quantised event grid and writes it to a .txt path beside the track.
 * Composer::run writes one header per channel, then one body line per channel for each block of
 * framesPerLine frames, then one closing rest per channel. Each channel keeps a ChannelState
 * across all of its lines: how far its written tick lengths reach past real sixtieths, fine-tempo
 * drift, its last volume and octave, and a running tick total that the footers use. Each frame's
 * sixtieths become the fewest ticks that keep the written time from falling behind. Within a line,
 * equal consecutive notes or rests are merged by cutting the text back to where the run began and
 * writing it again with the summed length.
 */
#include "generator/mml_writer.h"

#include <array>
#include <cmath>

#include "track/chip.h"
#include "track/note_lengths.h"
#include "track/path_rules.h"
#include "track/whole_file.h"

namespace generator {
namespace {

// Each name fills two characters, padded with a space, so pitch class p starts at 2 * p; p = 1
// copies "C+" and p = 2 copies "D".
constexpr char kNoteNames[] = "C C+D D+E F F+G G+A A+B ";
constexpr std::array<int, 12> kNoteNameLengths = {1, 2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1};
// channels_ has this many entries, so channelCount must not exceed it.
constexpr int kMaxChannels = 5;
// A merged note never passes this many ticks; rests have no limit.
constexpr std::int32_t kLongestNote = 255;

// The sign is kept for negatives: frac(-1.25) is -0.25.
double frac(double value) {
  return value - std::trunc(value);
}

// Where each channel's count of sixtieths starts: half a sixtieth in, so
// that lengths round to the nearest sixtieth instead of down, and a
// millionth more, so that a sum meant to be exactly one half, which binary
// fractions may leave a hair below it, still rounds up.
constexpr double kRoundingOffset = 0.500001;

// Derived once per conversion from the settings.
struct Timing {
  std::int32_t wholeNoteSixtieths;
  double sixtiethsPerTick;
  std::int32_t sixtiethsPerFrame;
  std::int32_t defaultLength;
  double driftPerFrame;

  // Example, unit 15 with 120 sixtieths per whole note: 4 sixtieths per frame, 0.625 sixtieths per
  // tick, and default length 96 / 15 * 120 / 120 + 0.5 = 6.9, which truncates to 6.
  explicit Timing(const GenerationSettings& settings)
      : wholeNoteSixtieths(track::sixtiethsPerWholeNote(settings.tempo)),
        sixtiethsPerTick(wholeNoteSixtieths / double{track::kTicksPerWholeNote}),
        sixtiethsPerFrame(60 / settings.soundingUnit),
        defaultLength(static_cast<std::int32_t>(
            96.0 / settings.soundingUnit * 120.0 / wholeNoteSixtieths + 0.5)),
        driftPerFrame((1.0 - settings.tempo * 1000.0 / settings.fineTempo) * sixtiethsPerFrame) {}
};

struct ChannelState {
  double overshoot = 0.0;  // fraction of a sixtieth the written lengths reach past
  double drift = 0.0;      // fine-tempo drift in sixtieths
  std::int32_t lastVolume = -1;
  // -1 makes the first sounding frame always write V; octave 0 writes no O until it changes.
  std::int32_t lastOctave = 0;
  std::int32_t totalTicks = 0;
};

// Reset at the start of every body line: merging never crosses a line.
struct LineState {
  // -1 means no note run can be extended. It is set whenever a V, a detune or a rest lands between
  // notes, or a run would pass kLongestNote.
  std::int32_t runNote = -1;
  std::int32_t runLength = 0;
  std::size_t runStart = 0;
  std::int32_t restLength = 0;
  std::size_t restStart = 0;
};

class Composer {
 public:
  Composer(const GenerationSettings& settings, const LoadedTrack& loaded, const EventGrid& grid)
      : settings_(settings), loaded_(loaded), grid_(grid), timing_(settings) {}

  // Headers must come first, because they set each channel's starting overshoot and tick total,
  // and body lines go on from there. Footers need the totals of all lines.
  std::string run() {
    writeHeaders();
    for (std::int32_t start = 0; start < loaded_.frameCount; start += settings_.framesPerLine)
      for (int c = 0; c < settings_.channelCount; ++c) writeBodyLine(start, c);
    writeFooters();
    return std::move(text_);
  }

 private:
  void writeHeaders() {
    for (int c = 0; c < settings_.channelCount; ++c) {
      ChannelState& channel = channels_[static_cast<std::size_t>(c)];
      text_ += letter(c);
      text_ += sourceString();
      appendLength(text_, timing_.defaultLength);
      // Compensation shifts the channel's rounding phase: with 0.625 sixtieths per tick,
      // compensation 3 gives frac(1.875 + 0.500001) = 0.375001.
      channel.overshoot = frac(settings_.compensation * timing_.sixtiethsPerTick + kRoundingOffset);
      // Voice c of a staggered analysis starts this many sixtieths after voice 0.
      const std::int32_t late = c % timing_.sixtiethsPerFrame;
      if (loaded_.stagger != 0 && late > 0) {
        // The search starts from the truncated ticks of a single sixtieth and climbs from there.
        const std::int32_t ticks =
            searchTicks(late,
                        static_cast<std::int32_t>(double{track::kTicksPerWholeNote} /
                                                  timing_.wholeNoteSixtieths),
                        channel);
        text_ += 'R';
        appendLength(text_, ticks);
        channel.overshoot = ticks * timing_.sixtiethsPerTick + channel.overshoot;
        channel.totalTicks = ticks;
      }
      channel.overshoot = frac(channel.overshoot);
      text_ += "\r\n";
    }
    text_ += "\r\n";
  }

  void writeBodyLine(std::int32_t start, int c) {
    ChannelState& channel = channels_[static_cast<std::size_t>(c)];
    text_ += letter(c);
    text_ += ' ';
    LineState line;
    for (std::int32_t frame = start; frame < start + settings_.framesPerLine; ++frame) {
      const std::int32_t sixtieths = frameSixtieths(channel);
      // A frame that drift has shortened to nothing writes no text, and its grid cell is skipped.
      if (sixtieths == 0) continue;
      const std::int32_t ticks =
          searchTicks(sixtieths,
                      static_cast<std::int32_t>(sixtieths * double{track::kTicksPerWholeNote} /
                                                timing_.wholeNoteSixtieths),
                      channel);
      // Traced with 0.625 per tick and 4 sixtieths: overshoot 0.500001 takes 6 ticks and leaves
      // 0.250001. The next frame takes 6 and leaves about 0.000001. The one after takes 7, since 6
      // would fall short.
      channel.overshoot = frac(ticks * timing_.sixtiethsPerTick + channel.overshoot);
      channel.totalTicks += ticks;
      const EventCell cell = grid_.cell(frame, c);
      // The quantiser adds 16 to every FM volume it counts as audible, so FM needs 16 or more; the
      // other chips need only a nonzero volume.
      if (sounding(cell))
        writeSoundingFrame(cell, ticks, channel, line);
      else
        writeSilentFrame(ticks, line);
    }
    text_ += "\r\n";
  }

  // A frame lasts sixtiethsPerFrame, one less or one more whenever a fine
  // tempo's drift has gathered a whole sixtieth.
  std::int32_t frameSixtieths(ChannelState& channel) const {
    channel.drift += timing_.driftPerFrame;
    std::int32_t sixtieths = timing_.sixtiethsPerFrame;
    if (channel.drift > 1.0) {
      channel.drift -= 1.0;
      if (settings_.fineTempoGiven == 1) --sixtieths;
    }
    if (channel.drift < -1.0) {
      channel.drift += 1.0;
      if (settings_.fineTempoGiven == 1) ++sixtieths;
    }
    return sixtieths;
  }

  bool sounding(const EventCell& cell) const {
    return settings_.soundSource == Chip::fm ? cell.volume >= 16 : cell.volume > 0;
  }

  void writeSoundingFrame(const EventCell& cell, std::int32_t ticks, ChannelState& channel,
                          LineState& line) {
    if (cell.volume != channel.lastVolume) {
      line.runNote = -1;
      text_ += 'V';
      // The mask drops FM's added 16.
      appendNumber(text_, cell.volume & 15);
      channel.lastVolume = cell.volume;
    }
    // With detune on, every sounding frame writes its own detune and breaks the run, so notes
    // never merge.
    if (settings_.detune == 1) {
      text_ += "@\\";
      appendNumber(text_, cell.detuneValue);
      line.runNote = -1;
    }
    const std::int32_t octave = cell.note / 12;
    if (octave != channel.lastOctave) {
      text_ += 'O';
      text_ += static_cast<char>('0' + octave);
      channel.lastOctave = octave;
    }
    // Merging erases the previous note's name and length and writes them again with the summed
    // ticks: two frames of 6 ticks of C become "C%12".
    if (line.runLength + ticks > kLongestNote) line.runNote = -1;
    if (cell.note == line.runNote) {
      text_.resize(line.runStart);
      line.runLength += ticks;
      ticks = line.runLength;
    } else {
      line.runLength = ticks;
    }
    line.runNote = cell.note;
    line.runStart = text_.size();
    const int pitchClass = cell.note % 12;
    text_.append(kNoteNames + 2 * pitchClass,
                 static_cast<std::size_t>(kNoteNameLengths[static_cast<std::size_t>(pitchClass)]));
    // A length equal to the header's default is left out.
    if (ticks != timing_.defaultLength) appendLength(text_, ticks);
    line.restLength = 0;
  }

  void writeSilentFrame(std::int32_t ticks, LineState& line) {
    line.runNote = -1;
    // Rests merge without limit: R%6 followed by another 6-tick silent frame becomes R%12.
    if (line.restLength > 0) text_.resize(line.restStart);
    line.restLength += ticks;
    line.restStart = text_.size();
    text_ += 'R';
    appendLength(text_, line.restLength);
  }

  // Every channel closes with a rest that brings it level with the channel of
  // the longest opening rest, plus a thirtieth of a second.
  void writeFooters() {
    // The reference channel is sixtiethsPerFrame - 1 (3 for unit 15, 0 for unit 60), or channel 2
    // when that index equals channelCount.
    std::int32_t reference = timing_.sixtiethsPerFrame - 1;
    if (reference == settings_.channelCount) reference = 2;
    const std::int32_t referenceTicks = channels_[static_cast<std::size_t>(reference)].totalTicks;
    for (int c = 0; c < settings_.channelCount; ++c) {
      const std::int32_t total = channels_[static_cast<std::size_t>(c)].totalTicks;
      // closing + total is the same for every channel, so all TOTAL values match. For example,
      // tempo 120 adds 3 ticks past the reference.
      const std::int32_t closing =
          static_cast<std::int32_t>(settings_.tempo * 3.2 / 120.0) + referenceTicks - total;
      text_ += letter(c);
      text_ += " R";
      appendLength(text_, closing);
      text_ += "  ;TOTAL R";
      appendLength(text_, closing + total);
      text_ += "\r\n";
    }
  }

  // The smallest count from `ticks` upward whose length, added to the
  // channel's overshoot, reaches `sixtieths`.
  std::int32_t searchTicks(std::int32_t sixtieths, std::int32_t ticks,
                           const ChannelState& channel) const {
    // Each call adds at most 100 ticks, even if the target is still not reached.
    for (int step = 0; step < 100; ++step) {
      if (sixtieths <= ticks * timing_.sixtiethsPerTick + channel.overshoot) break;
      ++ticks;
    }
    return ticks;
  }

  char letter(int c) const { return channelLetter(settings_.soundSource, c); }

  const char* sourceString() const {
    return settings_.soundSource == Chip::psg   ? " L"
           : settings_.soundSource == Chip::scc ? " @00L"
                                                : " @15Q0L";
  }

  const GenerationSettings& settings_;
  const LoadedTrack& loaded_;
  const EventGrid& grid_;
  const Timing timing_;
  std::array<ChannelState, kMaxChannels> channels_{};
  std::string text_;
};

}  // namespace

void appendNumber(std::string& text, std::int32_t value) {
  text += std::to_string(value).substr(0, 10);
}

void appendLength(std::string& text, std::int32_t ticks) {
  text += '%';
  appendNumber(text, ticks);
}

std::string composeMml(const GenerationSettings& settings, const LoadedTrack& loaded,
                       const EventGrid& grid) {
  return Composer(settings, loaded, grid).run();
}

char channelLetter(Chip soundSource, int channel) {
  return track::kChannelLetters[track::firstSlot(soundSource) + channel];
}

std::string mmlPathFor(const std::string& trackPath) {
  // For example, "song.dat" becomes "song.txt".
  return track::replaceLastCharacters(trackPath, 4, ".txt");
}

std::string writeMml(const GenerationSettings& settings, const LoadedTrack& loaded,
                     const EventGrid& grid, const std::string& trackPath, std::string& mmlPath) {
  const std::string text = composeMml(settings, loaded, grid);
  mmlPath = mmlPathFor(trackPath);
  return track::writeWholeFile(mmlPath, text.data(), text.size());
}

}  // namespace generator
