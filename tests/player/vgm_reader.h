#pragma once
// A small VGM reader for the tests: decodes a log back into the registers of
// every sixtieth, so that a log is checked by what it does, not by its bytes.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct VgmRegisters {
  std::array<int, 16> psg{};
  std::array<int, 0x40> fm{};
  std::array<std::array<int, 0x80>, 4> scc{};  // by port
};

struct VgmLog {
  std::uint32_t version = 0, fmClock = 0, psgClock = 0, sccClock = 0, totalSamples = 0;
  std::string trackName;                // the GD3 tag's first string, read as ASCII
  VgmRegisters initial;                 // after the writes before the first wait
  std::vector<VgmRegisters> sixtieths;  // the registers during each sixtieth
  // The FM writes of each sixtieth, in order (register, value).
  std::vector<std::vector<std::pair<int, int>>> fmWrites;
  VgmRegisters closing;  // after the last writes
};

inline std::uint32_t load32(const std::string& b, std::size_t at) {
  if (at + 4 > b.size()) throw std::runtime_error("short VGM");
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

inline VgmLog readVgm(const std::string& b) {
  if (b.substr(0, 4) != "Vgm ") throw std::runtime_error("no VGM tag");
  if (load32(b, 4) + 4 != b.size()) throw std::runtime_error("wrong file length");
  VgmLog log;
  log.version = load32(b, 8);
  log.fmClock = load32(b, 0x10);
  log.totalSamples = load32(b, 0x18);
  log.psgClock = load32(b, 0x74);
  log.sccClock = load32(b, 0x9C);
  VgmRegisters now;
  std::vector<std::pair<int, int>> fm;
  bool waited = false;
  auto wait = [&](std::uint32_t samples) {
    if (samples % 735 != 0) throw std::runtime_error("a wait that is not whole sixtieths");
    if (!waited) log.initial = now;
    waited = true;
    for (std::uint32_t i = 0; i < samples / 735; ++i) {
      log.sixtieths.push_back(now);
      log.fmWrites.push_back(i == 0 ? fm : std::vector<std::pair<int, int>>{});
    }
    fm.clear();
  };
  std::size_t at = 0x34 + load32(b, 0x34);
  auto byte = [&](std::size_t i) {
    if (i >= b.size()) throw std::runtime_error("command past the end");
    return int(std::uint8_t(b[i]));
  };
  for (bool end = false; !end;) {
    switch (byte(at)) {
      case 0x51:
        now.fm.at(byte(at + 1)) = byte(at + 2);
        fm.emplace_back(byte(at + 1), byte(at + 2));
        at += 3;
        break;
      case 0xA0:
        now.psg.at(byte(at + 1)) = byte(at + 2);
        at += 3;
        break;
      case 0xD2:
        now.scc.at(byte(at + 1)).at(byte(at + 2)) = byte(at + 3);
        at += 4;
        break;
      case 0x62:
        wait(735);
        ++at;
        break;
      case 0x61:
        wait(std::uint32_t(byte(at + 1) | byte(at + 2) << 8));
        at += 3;
        break;
      case 0x66:
        end = true;
        break;
      default:
        throw std::runtime_error("unknown command " + std::to_string(byte(at)));
    }
  }
  log.closing = now;
  const std::size_t gd3 = 0x14 + load32(b, 0x14);
  if (b.substr(gd3, 4) != "Gd3 " || load32(b, gd3 + 4) != 0x100) throw std::runtime_error("no GD3");
  for (std::size_t i = gd3 + 12; i + 1 < b.size() && (b[i] || b[i + 1]); i += 2)
    log.trackName += b[i];
  return log;
}

}  // namespace testing_support
