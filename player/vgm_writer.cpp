/*
 * Turns a Timeline into VGM bytes. RegisterLog remembers the last value sent to every PSG, SCC and
 * FM register, and counts the sixtieths not yet waited, so a write goes out only when a value
 * changes and only after the waits owed before it. vgmBytes fills the header, runs writeInitial,
 * then for each sixtieth runs writeSixtieth for every channel followed by one wait, then runs
 * writeClosing, and finally patches the offsets and appends the GD3 tag.
 */
#include "player/vgm_writer.h"

#include <array>
#include <cstdint>
#include <optional>

namespace player {
namespace {

constexpr std::uint32_t kPsgClock = 1'789'773;
constexpr std::uint32_t kFmClock = 3'579'545;
constexpr int kHeaderBytes = 0x100;
// A single 16-bit wait covers at most 89 whole sixtieths, which is 65,415 samples.
constexpr int kMaxSixtiethsPerWait = 65535 / kSamplesPerSixtieth;

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void append32(std::string& bytes, std::uint32_t value) {
  bytes.append(4, '\0');
  put32(bytes, bytes.size() - 4, value);
}

// UTF-8 to UTF-16LE with a closing zero; bytes that are not UTF-8 become U+FFFD.
void appendUtf16(std::string& bytes, const std::string& text) {
  auto unit = [&](std::uint32_t u) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Gets the sequence length from the lead byte, with -1 for a continuation byte or any other
    // invalid lead.
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    std::uint32_t code = extra == 0   ? lead
                         : extra == 1 ? lead & 0x1F
                         : extra == 2 ? lead & 0x0F
                                      : lead & 0x07;
    bool valid = extra >= 0;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        valid = false;
      else
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // A bad sequence, a code above U+10FFFF or a surrogate gives one U+FFFD and skips only its
    // lead byte, so the next byte is tried as a new lead.
    if (!valid || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
      unit(0xFFFD);
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    // A code beyond the BMP becomes a surrogate pair: U+1F600 becomes 0xD83D then 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      unit(0xD800 | (code >> 10));
      unit(0xDC00 | (code & 0x3FF));
    } else {
      unit(code);
    }
  }
  unit(0);
}

// The log's body: what each register last received, and the pending wait.
class RegisterLog {
 public:
  explicit RegisterLog(std::string& bytes) : bytes_(bytes) {}

  void psg(int reg, int value) { write(psg_[reg], {'\xA0', static_cast<char>(reg)}, value); }
  // Forgetting the cached value forces the write even when the value is unchanged, as the closing
  // silences require.
  void psgAlways(int reg, int value) {
    psg_[reg].reset();
    psg(reg, value);
  }
  void sccAlways(int port, int reg, int value) {
    scc_[port][reg].reset();
    scc(port, reg, value);
  }
  void fm(int reg, int value) { write(fm_[reg], {'\x51', static_cast<char>(reg)}, value); }
  void fmAlways(int reg, int value) {
    fm_[reg].reset();
    fm(reg, value);
  }
  // Stays empty until the register has been written once.
  std::optional<int> fmValue(int reg) const { return fm_[reg]; }
  void scc(int port, int reg, int value) {
    write(scc_[port][reg], {'\xD2', static_cast<char>(port), static_cast<char>(reg)}, value);
  }
  // Waits only accumulate here; they are emitted before the next write or by flushWait.
  void wait() { ++pendingSixtieths_; }
  void flushWait() {
    while (pendingSixtieths_ > 0) {
      const int now = std::min(pendingSixtieths_, kMaxSixtiethsPerWait);
      // A lone sixtieth uses the one-byte 735-sample wait. Longer runs use 0x61 with a 16-bit
      // sample count, so 90 pending sixtieths become 65,415 samples followed by one 0x62.
      if (now == 1) {
        bytes_.push_back('\x62');
      } else {
        const int samples = now * kSamplesPerSixtieth;
        bytes_ += {'\x61', static_cast<char>(samples & 0xFF), static_cast<char>(samples >> 8)};
      }
      pendingSixtieths_ -= now;
    }
  }

 private:
  void write(std::optional<int>& last, std::string command, int value) {
    // An unchanged value writes nothing and leaves the wait pending, so quiet stretches collapse
    // into long waits.
    if (last == value) return;
    // The owed waits go out first, so this write lands in the sixtieth it belongs to.
    flushWait();
    last = value;
    bytes_ += command;
    bytes_.push_back(static_cast<char>(value));
  }

  std::string& bytes_;
  std::array<std::optional<int>, 16> psg_;
  std::array<std::optional<int>, 0x40> fm_;
  std::array<std::array<std::optional<int>, 0x80>, 4> scc_;
  int pendingSixtieths_ = 0;
};

const Waveform& waveformOf(const WaveformSet& waveforms, int number) {
  static const Waveform builtIn = builtInWaveform();
  return number < static_cast<int>(waveforms.size()) ? waveforms[number] : builtIn;
}

struct ChipsUsed {
  bool psg = false, scc = false, fm = false;
  bool hasSlot[kChannelSlots] = {};
};

ChipsUsed chipsOf(const Timeline& timeline) {
  ChipsUsed used;
  for (const ChannelTimeline& channel : timeline.channels) {
    used.hasSlot[channel.slot] = true;
    const Chip chip = chipOfSlot(channel.slot);
    (chip == Chip::psg ? used.psg : chip == Chip::scc ? used.scc : used.fm) = true;
  }
  return used;
}

void writeWaveform(RegisterLog& log, const ChipsUsed& used, const WaveformSet& waveforms,
                   int sccChannel, int number) {
  // Chip channels 3 and 4 both map to the table at 0x60. Channel 4 writes there only when no
  // stream uses slot 6.
  if (sccChannel == 4 && used.hasSlot[6]) return;  // the shared table follows channel 4
  const Waveform& wave = waveformOf(waveforms, number);
  const int base = 0x20 * std::min(sccChannel, 3);
  // The writes go through the cache, so a waveform equal to what the table already holds costs no
  // bytes.
  for (int j = 0; j < 32; ++j) log.scc(0, base + j, static_cast<std::uint8_t>(wave[j]));
}

void writeInitial(RegisterLog& log, const Timeline& timeline, const ChipsUsed& used,
                  const WaveformSet& waveforms) {
  if (used.psg) {
    // Register 7, the mixer, is set once, and the three levels start at 0 so nothing sounds before
    // the first sixtieth.
    log.psg(7, 0xB8);
    for (int c = 0; c < 3; ++c) log.psg(8 + c, 0);
  }
  if (used.scc) {
    for (std::size_t i = 0; i < timeline.channels.size(); ++i)
      if (chipOfSlot(timeline.channels[i].slot) == Chip::scc)
        writeWaveform(log, used, waveforms, chipChannelOfSlot(timeline.channels[i].slot),
                      timeline.initialProgram(static_cast<int>(i)));
    // Port 3 is written once with the five low bits set. After that, only the volumes decide what
    // sounds, and they start at 0.
    log.scc(3, 0, 0x1F);
    for (int c = 0; c < 5; ++c) log.scc(2, c, 0);
  }
  if (used.fm) {
    for (int c = 0; c < 5; ++c) {
      int program = 15;
      for (std::size_t i = 0; i < timeline.channels.size(); ++i)
        if (timeline.channels[i].slot == 8 + c)
          program = timeline.initialProgram(static_cast<int>(i));
      // Each FM channel starts on its first program with 15 in the low nibble, which is the
      // quietest setting.
      log.fm(0x30 + c, program << 4 | 15);
    }
  }
}

void writeSixtieth(RegisterLog& log, const ChannelTimeline& channel, const ChipsUsed& used,
                   const WaveformSet& waveforms, std::size_t s) {
  const ChannelState& state = channel.states[s];
  const int c = chipChannelOfSlot(channel.slot);
  switch (chipOfSlot(channel.slot)) {
    case Chip::psg:
      log.psg(2 * c, state.period & 0xFF);
      log.psg(2 * c + 1, state.period >> 8);
      log.psg(8 + c, state.level);
      break;
    case Chip::scc:
      // The waveform is sent on the first sixtieth and again whenever the program changes.
      if (s == 0 || channel.states[s - 1].program != state.program)
        writeWaveform(log, used, waveforms, c, state.program);
      log.scc(1, 2 * c, state.period & 0xFF);
      log.scc(1, 2 * c + 1, state.period >> 8);
      log.scc(2, c, state.level);
      break;
    case Chip::fm: {
      // Register 0x20 + c holds the key in bit 4, the block in bits 1..3 and F-number bit 8 in bit
      // 0.
      const int control = (state.keyOn ? 0x10 : 0) | state.block << 1 | state.period >> 8;
      const std::optional<int> before = log.fmValue(0x20 + c);
      // When a note starts while the key is still on from the previous one, a key-off is logged
      // first, so the chip receives a fresh key-on within the same sixtieth.
      if (state.keyed && before && (*before & 0x10)) log.fmAlways(0x20 + c, *before & ~0x10);
      log.fm(0x10 + c, state.period & 0xFF);
      // The low nibble is attenuation, hence 15 - level.
      log.fm(0x30 + c, state.program << 4 | (15 - state.level));
      log.fm(0x20 + c, control);
      break;
    }
  }
}

void writeClosing(RegisterLog& log, const ChipsUsed& used) {
  // Pending waits go out before the closing writes, so the log lasts to the timeline's end. Then
  // the FM keys are released and the PSG and SCC levels are forced to 0.
  log.flushWait();
  if (used.fm)
    for (int c = 0; c < 5; ++c) log.fm(0x20 + c, log.fmValue(0x20 + c).value_or(0) & ~0x10);
  if (used.psg)
    for (int c = 0; c < 3; ++c) log.psgAlways(8 + c, 0);
  if (used.scc)
    for (int c = 0; c < 5; ++c) log.sccAlways(2, c, 0);
}

}  // namespace

std::string vgmBytes(const Timeline& timeline, const WaveformSet& waveforms,
                     const std::string& trackName) {
  const ChipsUsed used = chipsOf(timeline);
  std::string bytes(kHeaderBytes, '\0');
  // Header fields: version 1.71 at 0x08, YM2413 clock at 0x10, total samples at 0x18, rate 60 at
  // 0x24, data offset relative to 0x34, AY8910 clock at 0x74 and K051649 clock at 0x9C. Any chip
  // without streams gets clock 0.
  bytes.replace(0, 4, "Vgm ");
  put32(bytes, 0x08, 0x171);
  put32(bytes, 0x10, used.fm ? kFmClock : 0);
  put32(bytes, 0x18, static_cast<std::uint32_t>(timeline.sixtieths * kSamplesPerSixtieth));
  put32(bytes, 0x24, 60);
  put32(bytes, 0x34, kHeaderBytes - 0x34);
  put32(bytes, 0x74, used.psg ? kPsgClock : 0);
  bytes[0x79] = used.psg ? 0x01 : 0x00;
  put32(bytes, 0x9C, used.scc ? kPsgClock : 0);

  RegisterLog log(bytes);
  writeInitial(log, timeline, used, waveforms);
  for (std::size_t s = 0; s < static_cast<std::size_t>(timeline.sixtieths); ++s) {
    for (const ChannelTimeline& channel : timeline.channels)
      writeSixtieth(log, channel, used, waveforms, s);
    log.wait();
  }
  writeClosing(log, used);
  bytes.push_back('\x66');

  const std::size_t gd3 = bytes.size();
  // The GD3 offset is counted from 0x14, and the end-of-file offset written below is counted from
  // 0x04.
  put32(bytes, 0x14, static_cast<std::uint32_t>(gd3 - 0x14));
  bytes += "Gd3 ";
  append32(bytes, 0x100);
  std::string strings;
  appendUtf16(strings, trackName);
  // Ten empty strings follow the track name, giving the tag its eleven strings.
  for (int i = 1; i < 11; ++i) appendUtf16(strings, "");
  append32(bytes, static_cast<std::uint32_t>(strings.size()));
  bytes += strings;
  put32(bytes, 0x04, static_cast<std::uint32_t>(bytes.size() - 4));
  return bytes;
}

}  // namespace player
