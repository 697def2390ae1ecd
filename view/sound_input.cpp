/*
 * Turns a sound file into mono 16-bit samples. A WAV the analyser's parser accepts is decoded
 * straight from its bytes; anything else goes through the converting reader, which also serves
 * requests for part of a file.
 */
#include "view/sound_input.h"

#include <utility>

#include "analyser/wave_reader.h"
#include "sound/sound_reader.h"
#include "track/block_list.h"
#include "track/whole_file.h"

namespace view {

std::string decodeSound(const unsigned char* bytes, std::uint32_t size, MonoSound& sound) {
  analyser::WaveLayout layout;
  const analyser::WaveCheck check = analyser::parseWave(bytes, size, layout);
  // On rejection the message is returned before sound is touched.
  if (!check.usable()) return check.message;
  sound.samples.resize(layout.sampleCount);
  const unsigned char* in = bytes + layout.firstSampleByte;
  const auto value = [](const unsigned char* at) {
    // Two bytes, low first, reinterpreted as a signed 16-bit value.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
  };
  if (layout.channelCount == 1) {
    for (std::int16_t& s : sound.samples) {
      s = value(in);
      in += 2;
    }
  } else {
    // The sum halved, rounded towards minus infinity: within 16 bits.
    for (std::int16_t& s : sound.samples) {
      // For example, -3 and 0 sum to -3 and give -2, rounding downwards.
      s = static_cast<std::int16_t>((value(in) + value(in + 2)) >> 1);
      in += 4;
    }
  }
  return {};
}

namespace {

// Any other sound file, as the converting reader brings it to 44,100 Hz.
std::string readConverted(const std::string& path, MonoSound& sound,
                          const sound::SoundPart& part = {}) {
  const sound::SoundSamples converted = sound::readSound(path, {.part = part});
  if (!converted.error.empty()) return converted.error;
  sound.samples = sound::mixToMono(converted);
  return {};
}

}  // namespace

std::string readSound(const std::string& path, MonoSound& sound) {
  track::BlockList blocks;
  track::FileBuffer file;
  std::string error = track::readWholeFile(blocks, path, track::kStandardSlack, file);
  if (error.empty()) error = decodeSound(file.data, file.length, sound);
  blocks.allocBlock(0);
  if (!error.empty()) {
    // Not a WAV file the analyser takes as it is: read it as --convert would.
    MonoSound converted;
    // If the converter fails too, the WAV parser's error is returned and sound keeps whatever it
    // held.
    if (readConverted(path, converted).empty()) {
      sound = std::move(converted);
      return {};
    }
  }
  return error;
}

std::string readSoundPart(const std::string& path, double startSeconds, double endSeconds,
                          MonoSound& sound) {
  return readConverted(path, sound, {startSeconds, endSeconds});
}

}  // namespace view
