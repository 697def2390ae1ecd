// bench-sound-road: what --convert and batches cost and save, on sounds it
// makes itself.
//
//   convert  a three-minute 48 kHz stereo music-like sound, as 24-bit WAV and
//            as FLAC: the conversion (reading, resampling to 44,100 Hz, 16-bit)
//            against the analysis of the result at the default settings
//   batch    a folder of 100 five-second WAV files: tonalyx-cli called once per
//            file, one after the other, against one call on the folder
//
// Each figure is the best of three runs. Options: --only convert|batch.

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analyser/analysis_job.h"
#include "analyser/messages.h"
#include "fast_test_sounds.h"
#include "sound/sound_reader.h"
#include "sound/wave_writer.h"
#include "steps/sound_source.h"
#include "support/quiet_host.h"
#include "support/temp_dir.h"
#include "support/wave_builder.h"

namespace {

namespace fs = std::filesystem;
namespace sounds = testing_support;

using SilentHost = testing_support::QuietHost;

// The shortest of three wall-clock runs is kept. Whatever run assigns is left by its last run.
double bestOfThree(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

bool writeStereo48k(const std::string& path, int format, const std::vector<std::int16_t>& mono) {
  // sf_writef_short counts frames of two values each, so the frame count is the mono length.
  const std::vector<std::int16_t> stereo = sounds::stereoFrom(mono);
  SF_INFO info{};
  info.samplerate = 48'000;
  info.channels = 2;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const auto frames = static_cast<sf_count_t>(mono.size());
  const bool ok = sf_writef_short(file, stereo.data(), frames) == frames;
  // The file is closed even when the write fell short. The result is true only if both steps
  // worked.
  return sf_close(file) == 0 && ok;
}

int benchConvert(const fs::path& folder) {
  // 180 s at 48 kHz: the music-like generator's samples, taken at 48 kHz.
  const std::vector<std::int16_t> mono = sounds::musicLike(180.0 * 48'000 / 44'100, 7);
  const struct {
    const char* name;
    int format;
  } kinds[] = {{"music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
               {"music.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24}};
  SilentHost host;
  analyser::Analyser analyser(host);
  for (const auto& kind : kinds) {
    const std::string path = (folder / kind.name).string();
    if (!writeStereo48k(path, kind.format, mono)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    steps::ConvertedSound sound;
    // sound keeps the last of the three conversions; its WAV bytes feed the analysis below.
    const double convert = bestOfThree([&] { sound = steps::convertSound(path); });
    if (!sound.error.empty()) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), sound.error.c_str());
      return 1;
    }
    analyser::JobOutcome outcome = analyser::JobOutcome::finished;
    const double analyse = bestOfThree([&] {
      // Default controls are used, with the converted bytes and a results path inside the
      // temporary folder.
      outcome = analyser.runAnalysisJob({}, {sound.waveBytes, (folder / "music.dat").string()});
    });
    if (outcome != analyser::JobOutcome::finished) {
      std::fprintf(stderr, "analysis: %s\n", host.message.c_str());
      return 1;
    }
    sound::SoundSamples read;
    // Reading with resampling and the making of WAV bytes are timed apart, as the two parts of the
    // conversion.
    const double decode = bestOfThree([&] { read = sound::readSound(path); });
    std::string bytes;
    const double wave = bestOfThree([&] {
      bytes = sound::waveFileBytes(read.samples, {44'100, 2});
    });
    std::printf(
        "convert %-10s  %.3f s (reading and resampling %.3f s, WAV bytes %.3f s), "
        "analysis %.3f s: conversion adds %.1f %%\n",
        kind.name, convert, decode, wave, analyse, 100.0 * convert / analyse);
  }
  return 0;
}

int benchBatch(const fs::path& folder) {
  const fs::path in = folder / "batch";
  fs::create_directories(in);
  // Files 000.wav to 099.wav are made, each from its own seed, 100 + i.
  for (int i = 0; i < 100; ++i) {
    sounds::WaveSpec wave;
    wave.channels = 2;
    wave.samples = sounds::stereoFrom(sounds::musicLike(5.0, 100 + static_cast<std::uint64_t>(i)));
    char name[32];
    std::snprintf(name, sizeof name, "%03d.wav", i);
    sounds::writeBytes((in / name).string(), sounds::buildWave(wave));
  }
  const std::string tool = TONALYX_CLI;
  const double oneByOne = bestOfThree([&] {
    // Directory order is unspecified, and only .wav entries are run. A failed call is reported but
    // still timed.
    for (const auto& entry : fs::directory_iterator(in)) {
      if (entry.path().extension() != ".wav") continue;
      const std::string command = tool + " -q '" + entry.path().string() + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    }
  });
  const double batch = bestOfThree([&] {
    const std::string command = tool + " -q '" + in.string() + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  });
  std::printf(
      "100 five-second files: one call each %.2f s, one call on the folder %.2f s (%.2f x)\n",
      oneByOne, batch, oneByOne / batch);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the exact form "--only X" selects a part. Any other arguments run both parts.
  const std::string only = argc == 3 && std::string(argv[1]) == "--only" ? argv[2] : "";
  const fs::path folder =
      fs::temp_directory_path() / ("bench-sound-road-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  int status = 0;
  // Each bench returns 0 or 1, so the OR is nonzero if either failed.
  if (only.empty() || only == "convert") status |= benchConvert(folder);
  if (only.empty() || only == "batch") status |= benchBatch(folder);
  fs::remove_all(folder);
  return status;
}
