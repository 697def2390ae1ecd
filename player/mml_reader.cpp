/*
 * Parses MML text into per-channel event streams. readMml splits lines on CR, LF or CRLF, strips
 * ';' comments and checks each line's channel letter and the blank after it, then hands the rest
 * to a LineReader. Each slot keeps one ChannelContext and one MmlStream across all its lines, so
 * octave, volume, length and other settings carry from line to line. Each note or rest appends an
 * event at the stream's end tick. The first problem ends reading and comes back as
 * name:line:column: text.
 */
#include "player/mml_reader.h"

#include <array>
#include <cctype>
#include <optional>

#include "track/note_lengths.h"

namespace player {

// Case-insensitive: the lowercased letter is matched against kChannelLetters; anything else gives
// -1.
int channelSlot(char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (int slot = 0; slot < kChannelSlots; ++slot)
    if (kChannelLetters[slot] == lower) return slot;
  return -1;
}

// Slots 0-2 are PSG, 3-7 SCC, and 8 up FM, e.g. slot 9 is FM channel 1.
Chip chipOfSlot(int slot) {
  return slot < 3 ? Chip::psg : slot < 8 ? Chip::scc : Chip::fm;
}

int chipChannelOfSlot(int slot) {
  return slot < 3 ? slot : slot < 8 ? slot - 3 : slot - 8;
}

namespace {

// Numbers beyond this saturate, so that the range checks refuse them.
constexpr std::int64_t kSaturation = 1'000'000'000;

// What a channel's commands have set so far.
struct ChannelContext {
  // Defaults until a command sets them; readMml overrides program to 15 for FM slots.
  int octave = 4;
  int volume = 15;
  int defaultTicks = 48;
  int gate = 0;
  int program = 0;
  // Set by the first '@\' and never cleared.
  bool detuned = false;
  int detune = 0;
  bool used = false;
};

class LineReader {
 public:
  // at_ starts at 2, past the channel letter and its blank, which readMml has already checked.
  LineReader(std::string_view line, int lineNumber, const std::string& name)
      : line_(line), lineNumber_(lineNumber), name_(name) {}

  // Reads the commands after the channel letter into `stream`.
  std::string readCommands(ChannelContext& context, MmlStream& stream) {
    const Chip chip = chipOfSlot(stream.slot);
    while (true) {
      skipBlanks();
      if (at_ >= line_.size()) return {};
      const std::size_t start = at_;
      const char command =
          static_cast<char>(std::toupper(static_cast<unsigned char>(line_[at_++])));
      std::string problem;
      switch (command) {
        case '@':
          problem = readProgram(chip, context);
          break;
        case 'Q':
          problem = readBounded(command, 0, 8, context.gate);
          break;
        case 'V':
          problem = readBounded(command, 0, 15, context.volume);
          break;
        case 'O':
          problem = readBounded(command, 0, 9, context.octave);
          break;
        case 'L': {
          std::optional<int> ticks;
          problem = readLength(ticks);
          if (problem.empty() && !ticks) problem = fail(at_, "length expected after 'L'");
          if (problem.empty()) context.defaultTicks = *ticks;
          break;
        }
        case 'R':
          problem = readNote(-1, context, stream);
          break;
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
        case 'A':
        case 'B':
          problem = readPitch(command, start, context, stream);
          break;
        default:
          // Reports the character as written, not uppercased.
          return fail(start, std::string("unknown command '") + line_[start] + "'");
      }
      if (!problem.empty()) return problem;
    }
  }

  // Columns are 0-based inside and shown 1-based.
  std::string fail(std::size_t column, const std::string& problem) const {
    return name_ + ':' + std::to_string(lineNumber_) + ':' + std::to_string(column + 1) + ": " +
           problem;
  }

 private:
  void skipBlanks() {
    while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
  }
  bool digitHere() const {
    return at_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[at_]));
  }
  // Saturation keeps long digit runs from overflowing, e.g. "99999999999" reads as 1,000,000,000
  // and fails every range check.
  std::int64_t readDigits() {
    std::int64_t value = 0;
    while (digitHere()) {
      value = std::min(kSaturation, value * 10 + (line_[at_++] - '0'));
    }
    return value;
  }

  std::string readBounded(char command, int low, int high, int& into) {
    const std::size_t start = at_;
    if (!digitHere()) return fail(start, std::string("number expected after '") + command + "'");
    const std::int64_t value = readDigits();
    if (value < low || value > high)
      return fail(start, std::string(1, command) + " value " + std::to_string(value) +
                             " is out of range " + std::to_string(low) + ".." +
                             std::to_string(high));
    into = static_cast<int>(value);
    return {};
  }

  // '@\' sets a signed detune; '@n' sets the FM instrument or SCC waveform. PSG accepts any number
  // and ignores it, and no lower bound is needed for SCC since digits are never negative.
  std::string readProgram(Chip chip, ChannelContext& context) {
    if (at_ < line_.size() && line_[at_] == '\\') {
      ++at_;
      const std::size_t numberStart = at_;
      bool negative = false;
      if (at_ < line_.size() && (line_[at_] == '+' || line_[at_] == '-'))
        negative = line_[at_++] == '-';
      if (!digitHere()) return fail(at_, "number expected after '@\\'");
      // A saturated negative run reads as -1,000,000,000 and is refused.
      const std::int64_t value = negative ? -readDigits() : readDigits();
      if (value < -32768 || value > 32767)
        return fail(numberStart,
                    "detune " + std::to_string(value) + " is out of range -32768..32767");
      context.detuned = true;
      context.detune = static_cast<int>(value);
      return {};
    }
    const std::size_t numberStart = at_;
    if (!digitHere()) return fail(numberStart, "number expected after '@'");
    const std::int64_t value = readDigits();
    if (chip == Chip::fm && (value < 1 || value > 15))
      return fail(numberStart, "instrument " + std::to_string(value) + " is out of range 1..15");
    if (chip == Chip::scc && value > 31)
      return fail(numberStart, "waveform " + std::to_string(value) + " is out of range 0..31");
    if (chip != Chip::psg) context.program = static_cast<int>(value);
    return {};
  }

  // A length, if one stands here: "%n" or a note value with dots.
  std::string readLength(std::optional<int>& ticks) {
    if (at_ < line_.size() && line_[at_] == '%') {
      ++at_;
      const std::size_t start = at_;
      if (!digitHere()) return fail(start, "number expected after '%'");
      const std::int64_t value = readDigits();
      if (value < 1 || value > 65535)
        return fail(start, "length " + std::to_string(value) + " is out of range 1..65535");
      if (at_ < line_.size() && line_[at_] == '.')
        return fail(at_, "a dot may follow a note value only");
      ticks = static_cast<int>(value);
      return {};
    }
    // No digits here means no length; `ticks` stays empty and the caller uses its default.
    if (!digitHere()) {
      if (at_ < line_.size() && line_[at_] == '.')
        return fail(at_, "a dot may follow a note value only");
      return {};
    }
    const std::size_t start = at_;
    const std::int64_t value = readDigits();
    if (value < 1 || value > track::kTicksPerWholeNote || track::kTicksPerWholeNote % value != 0)
      return fail(start, "note value " + std::to_string(value) + " does not divide 192");
    int total = static_cast<int>(track::kTicksPerWholeNote / value);
    int addition = total;
    while (at_ < line_.size() && line_[at_] == '.') {
      if (addition % 2 != 0) return fail(at_, "this dot's half is not a whole tick");
      addition /= 2;
      total += addition;
      ++at_;
    }
    ticks = total;
    return {};
  }

  // The note is 12 x octave plus the pitch class, e.g. O4 A gives 57. '+' or '#' raises it one and
  // '-' lowers it one, so C- at octave 0 (-1) and B+ at octave 9 (120) are refused.
  std::string readPitch(char command, std::size_t start, ChannelContext& context,
                        MmlStream& stream) {
    static constexpr std::array<int, 7> kClasses = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = 12 * context.octave + kClasses[command - 'A'];
    if (at_ < line_.size() && (line_[at_] == '+' || line_[at_] == '#')) {
      ++note;
      ++at_;
    } else if (at_ < line_.size() && line_[at_] == '-') {
      --note;
      ++at_;
    }
    if (note < 0 || note > 119)
      return fail(start, "note number " + std::to_string(note) + " is out of range 0..119");
    return readNote(note, context, stream);
  }

  // Rests come here with note -1. The event copies the context as it stands, and the stream's end
  // tick advances by its length.
  std::string readNote(int note, ChannelContext& context, MmlStream& stream) {
    std::optional<int> ticks;
    if (std::string problem = readLength(ticks); !problem.empty()) return problem;
    MmlEvent event;
    event.startTick = stream.endTick;
    event.ticks = ticks.value_or(context.defaultTicks);
    event.note = static_cast<std::int16_t>(note);
    event.volume = static_cast<std::uint8_t>(context.volume);
    event.gate = static_cast<std::uint8_t>(context.gate);
    event.program = static_cast<std::uint8_t>(context.program);
    event.detuned = context.detuned;
    event.detune = context.detune;
    stream.events.push_back(event);
    stream.endTick += event.ticks;
    return {};
  }

  std::string_view line_;
  std::size_t at_ = 2;
  int lineNumber_;
  // Held by reference: the name passed to readMml must outlive the reader.
  const std::string& name_;
};

// The line without its comment; blank when nothing but blanks remain.
std::string_view withoutComment(std::string_view line) {
  return line.substr(0, line.find(';'));
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// song.streams is cleared first and filled only at the end, so it stays empty whenever a problem
// is returned.
std::string readMml(std::string_view text, const std::string& name, MmlSong& song) {
  song.streams.clear();
  std::array<ChannelContext, kChannelSlots> contexts;
  std::array<MmlStream, kChannelSlots> streams;
  for (int slot = 0; slot < kChannelSlots; ++slot) {
    streams[slot].slot = slot;
    contexts[slot].program = chipOfSlot(slot) == Chip::fm ? 15 : 0;
  }
  std::size_t at = 0;
  // Line numbers count CRLF as one line break, and a lone CR also ends a line.
  for (int lineNumber = 1; at < text.size(); ++lineNumber) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = withoutComment(text.substr(at, end - at));
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    if (isBlank(line)) continue;
    LineReader reader(line, lineNumber, name);
    const int slot = channelSlot(line[0]);
    // A line that starts with a blank fails here, its first character not being a channel letter.
    if (slot < 0) return reader.fail(0, std::string("unknown channel letter '") + line[0] + "'");
    if (line.size() < 2 || (line[1] != ' ' && line[1] != '\t'))
      return reader.fail(1, "a blank must follow the channel letter");
    contexts[slot].used = true;
    // Records where each line begins, as its number and the stream's tick at that point.
    streams[slot].lines.push_back({lineNumber, streams[slot].endTick});
    if (std::string problem = reader.readCommands(contexts[slot], streams[slot]); !problem.empty())
      return problem;
  }
  // Streams come out in slot order, only for slots that had at least one line.
  for (int slot = 0; slot < kChannelSlots; ++slot)
    if (contexts[slot].used) song.streams.push_back(std::move(streams[slot]));
  return {};
}

}  // namespace player
