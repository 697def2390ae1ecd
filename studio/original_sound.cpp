/*
 * readOriginalSound reads the whole file and checks it with the analysis's WAV parser. It then
 * copies sampleCount times channelCount little-endian 16-bit values into the sound.
 */
#include "studio/original_sound.h"

#include "analyser/wave_reader.h"
#include "track/block_list.h"
#include "track/whole_file.h"

namespace studio {

std::string readOriginalSound(const std::string& path, OriginalSound& sound) {
  track::BlockList blocks;
  track::FileBuffer file;
  std::string error = track::readWholeFile(blocks, path, track::kStandardSlack, file);
  if (!error.empty()) return error;
  analyser::WaveLayout layout;
  error = analyser::parseWave(file.data, file.length, layout);
  if (!error.empty()) return error;
  const std::size_t values = std::size_t{layout.sampleCount} * layout.channelCount;
  const unsigned char* at = file.data + layout.firstSampleByte;
  sound.channels = layout.channelCount;
  sound.samples.resize(values);
  // The WAV checks leave samples past the file's end reading as zero slack.
  for (std::size_t i = 0; i < values; ++i) {
    // A value whose second byte would lie at or past the file's length reads as 0. For example, a
    // 100-byte file with samples from byte 44 takes values 0 to 27 from the file and zeros after
    // them.
    const std::size_t byte = layout.firstSampleByte + 2 * i;
    sound.samples[i] = byte + 1 < file.length
                           ? static_cast<std::int16_t>(at[2 * i] | (at[2 * i + 1] << 8))
                           : std::int16_t{0};
  }
  return {};
}

}  // namespace studio
