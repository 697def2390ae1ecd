/*
 * Turns each stream's notes into one ChannelState per sixtieth. sixtiethOfTick converts tick
 * positions to sixtieths, pitchOf converts notes to register values, and layStream fills every
 * sixtieth of a channel, both the sounding part and the gated remainder. buildTimeline first sizes
 * all channels to the longest stream, so every channel holds the same number of states.
 */
#include "player/timeline.h"

#include <algorithm>
#include <cmath>

#include "track/note_lengths.h"

namespace player {
namespace {

constexpr double kPsgSccClockOver16 = 111'860.78125;
constexpr double kFmClock = 3'579'545.0;

double noteFrequency(double note) {
  // Note 57 is 440 Hz, with twelve notes to an octave.
  return 440.0 * std::exp2((note - 57.0) / 12.0);
}

// Nearest integer, halves away from zero.
std::int64_t roundAway(double x) {
  return static_cast<std::int64_t>(std::round(x));
}

std::uint16_t clampPeriod(std::int64_t value, std::int64_t low) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, low, 4095));
}

// The states of one stream, sixtieth by sixtieth.
void layStream(const MmlStream& stream, std::int64_t wholeNote, int compensation,
               ChannelTimeline& channel) {
  const Chip chip = chipOfSlot(stream.slot);
  // Period, block and program carry over from one note to the next, so a rest keeps the last
  // pitch.
  ChannelState held;  // what the registers keep between notes
  held.program = chip == Chip::fm ? 15 : 0;
  std::int64_t filled = 0;
  for (const MmlEvent& event : stream.events) {
    const std::int64_t from = sixtiethOfTick(event.startTick, wholeNote, compensation);
    const std::int64_t to = sixtiethOfTick(event.startTick + event.ticks, wholeNote, compensation);
    // An event too short to reach the next sixtieth adds nothing.
    if (to == from) continue;
    held.program = event.program;
    held.keyOn = false;
    held.keyed = false;
    // FM keeps the note's volume through its silent part, while PSG and SCC get level 0 there
    // instead.
    if (chip == Chip::fm) held.level = event.volume;
    std::int64_t soundingTo = from;
    if (event.note >= 0) {
      const Pitch pitch = pitchOf(chip, event.note, event.detuned, event.detune);
      held.period = pitch.period;
      held.block = pitch.block;
      const std::int64_t length = to - from;
      // Q 0 and Q 8 sound the whole length. Any other Q sounds length x Q / 8 rounded down, with a
      // minimum of 1: 10 sixtieths at Q6 sound for 7 and are silent for 3.
      const std::int64_t sounding = event.gate == 0 || event.gate == 8
                                        ? length
                                        : std::max<std::int64_t>(1, length * event.gate / 8);
      soundingTo = from + sounding;
    }
    for (std::int64_t s = from; s < to; ++s) {
      ChannelState state = held;
      if (s < soundingTo) {
        state.keyOn = true;
        state.keyed = s == from;
        state.level = event.volume;
      } else if (chip != Chip::fm) {
        state.level = 0;
      }
      channel.states[s] = state;
    }
    filled = to;
  }
  held.keyOn = false;
  held.keyed = false;
  if (chip != Chip::fm) held.level = 0;
  // After the last event and up to the song's end, the channel holds its registers with the key
  // off.
  for (std::int64_t s = filled; s < static_cast<std::int64_t>(channel.states.size()); ++s)
    channel.states[s] = held;
}

}  // namespace

std::uint8_t Timeline::initialProgram(int index) const {
  const auto& states = channels[index].states;
  // With no states, it returns the same starting programs layStream uses: 15 for FM, 0 for the
  // other chips.
  return states.empty() ? (chipOfSlot(channels[index].slot) == Chip::fm ? 15 : 0)
                        : states[0].program;
}

std::int64_t sixtiethOfTick(std::int64_t tick, std::int64_t wholeNote, int compensation) {
  // Each rounded to the nearest sixtieth: (2 x ticks x w + 192) / 384.
  constexpr std::int64_t ticks = track::kTicksPerWholeNote;
  // Both terms round the same way, so tick 0 is always sixtieth 0 whatever the compensation. With
  // w = 100 and no compensation, tick 48 gives (9600 + 192) / 384 = 25.
  return (2 * (tick + compensation) * wholeNote + ticks) / (2 * ticks) -
         (2 * std::int64_t{compensation} * wholeNote + ticks) / (2 * ticks);
}

Pitch pitchOf(Chip chip, int note, bool detuned, int detune) {
  Pitch pitch;
  if (chip == Chip::psg) {
    // The period is 111,860.78 / f plus the detune in eighths, rounded and kept within 1..4095.
    // Note 57 gives 254.
    pitch.period =
        clampPeriod(roundAway(kPsgSccClockOver16 / noteFrequency(note) + detune / 8.0), 1);
  } else if (chip == Chip::scc) {
    const double exact = kPsgSccClockOver16 / noteFrequency(note);
    // Without a detune, the period is one less than the rounded quotient, because frequencyOf
    // divides by P + 1: note 57 gives 253. With a detune, the eighths are added and nothing is
    // subtracted. Either way the period is kept within 9..4095.
    pitch.period = clampPeriod(detuned ? roundAway(exact + detune / 8.0) : roundAway(exact) - 1, 9);
  } else {
    const double f = noteFrequency(note + detune / 256.0);
    for (int block = 0; block < 8; ++block) {
      // Takes the smallest block whose F-number fits in nine bits. 440 Hz would need 4640 at block
      // 0 and first fits at block 4, as 290.
      const std::int64_t number = roundAway(f * std::exp2(19 - block) * 72.0 / kFmClock);
      if (number <= 511) {
        pitch.period = static_cast<std::uint16_t>(number);
        pitch.block = static_cast<std::uint8_t>(block);
        return pitch;
      }
    }
    pitch.period = 511;
    pitch.block = 7;
  }
  return pitch;
}

double frequencyOf(Chip chip, Pitch pitch) {
  if (chip == Chip::psg) return kPsgSccClockOver16 / pitch.period;
  if (chip == Chip::scc) return kPsgSccClockOver16 / (pitch.period + 1);
  return pitch.period * kFmClock / 72.0 / std::exp2(19 - pitch.block);
}

std::string buildTimeline(const MmlSong& song, const TimingSettings& settings,
                          const std::string& name, Timeline& timeline) {
  const std::int64_t wholeNote = track::sixtiethsPerWholeNote(settings.tempo);
  std::int64_t total = 0;
  for (const MmlStream& stream : song.streams)
    total = std::max(total, sixtiethOfTick(stream.endTick, wholeNote, settings.compensation));
  // The text is refused before any channel is laid out, which leaves `timeline` as it was. The
  // seconds in the message are rounded down.
  if (total > settings.maxSixtieths)
    return name + ": the text lasts " + std::to_string(total / 60) +
           " seconds, more than the preview's limit of " +
           std::to_string(settings.maxSixtieths / 60) + " seconds";
  timeline.sixtieths = total;
  timeline.channels.clear();
  for (const MmlStream& stream : song.streams) {
    ChannelTimeline channel;
    channel.slot = stream.slot;
    // Every channel gets the full song length, so layStream can fill any sixtieth by index.
    channel.states.resize(static_cast<std::size_t>(total));
    layStream(stream, wholeNote, settings.compensation, channel);
    timeline.channels.push_back(std::move(channel));
  }
  return {};
}

}  // namespace player
