// A whole conversion of an arbitrary track file. The first bytes of the input
// choose the settings, the rest is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "generator/conversion.h"

namespace {

// Drops every message, so a conversion runs without showing anything.
class Silent : public generator::MessageSink {
 public:
  void showMessage(const std::string&, bool) override {}
};

// The process id keeps parallel fuzzing processes off each other's scratch files.
std::string scratchPath(const char* ending) {
  return "/dev/shm/tonalyx-fuzz-" + std::to_string(::getpid()) + ending;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs shorter than the four setting bytes or longer than 4 MiB are ignored.
  if (size < 4 || size > 4u << 20) return 0;
  static const char* const kTempos[] = {"120", "75", "320", "120/124999", "200/195000", "113"};
  generator::GenerationControls controls;
  // Byte a picks tempo and chip, b volume and channels, c compensation, d detune, pitch sort and
  // unit. For example, a=7 gives tempo "75" and chip 0.
  const std::uint8_t a = data[0], b = data[1], c = data[2], d = data[3];
  controls.tempoText = kTempos[a % 6];
  // Volume spans 20 to 200, compensation 0 to 191, channels 3 to 5.
  controls.volumeText = std::to_string(20 + b % 181);
  controls.compensationText = std::to_string(c % 192);
  controls.chip = static_cast<track::Chip>((a >> 3) % 3);
  controls.channels = 3 + (b >> 5) % 3;
  controls.detune = (d & 1) != 0;
  controls.pitchSort = (d & 2) != 0;
  constexpr int kUnits[] = {15, 20, 30, 60};
  controls.unit = kUnits[(d >> 2) % 4];

  const std::string trackPath = scratchPath(".dat");
  std::FILE* file = std::fopen(trackPath.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 4, 1, size - 4, file);
  std::fclose(file);
  controls.pathText = trackPath;

  Silent sink;
  generator::Generator generator(sink);
  generator.runConversion(controls);
  // Removes the track file and the matching .txt path so scratch files do not pile up.
  std::remove(trackPath.c_str());
  std::remove(scratchPath(".txt").c_str());
  return 0;
}
