/*
 * Fills `frames` with each decision frame's band power and loudness, working in chunks of 64
 * frames that threads claim from a shared atomic counter. Each frame belongs to exactly one chunk,
 * so threads never write the same entries. The calling thread also reports progress and polls the
 * host. A stop request sets a shared flag that ends every thread's loop after its current chunk,
 * so the frames may be only partly filled when this returns false.
 */
#include "imitate/recording.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "imitate/imitate.h"
#include "player/timeline.h"

namespace imitate {

bool measureRecording(std::span<const std::int16_t> samples, int sixtiethsPerFrame, int threads,
                      ImitateHost* host, RecordingFrames& frames) {
  constexpr int kHop = player::kSamplesPerSixtieth;
  // Sixtieths are rounded up, and so are frames: 10.5 sixtieths at 4 a frame give 11 sixtieths and
  // 3 frames.
  const std::int64_t sixtieths = (std::int64_t(samples.size()) + kHop - 1) / kHop;
  frames.sixtiethsPerFrame = sixtiethsPerFrame;
  frames.frames = static_cast<int>((sixtieths + sixtiethsPerFrame - 1) / sixtiethsPerFrame);
  // Zeroed first because each frame's power is summed into it below.
  frames.power.assign(static_cast<std::size_t>(frames.frames) * player::kBandCount, 0.0f);
  frames.loudness.assign(static_cast<std::size_t>(frames.frames), 0.0f);
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  const auto work = [&](bool reporting) {
    player::BandSpectrum bands;
    std::array<float, player::kBandCount> power;
    constexpr int kChunk = 64;
    for (int first = next.fetch_add(kChunk); first < frames.frames && !stop;
         first = next.fetch_add(kChunk)) {
      for (int f = first; f < std::min(frames.frames, first + kChunk); ++f) {
        float* out = frames.power.data() + static_cast<std::size_t>(f) * player::kBandCount;
        double energy = 0;
        std::int64_t counted = 0;
        for (int k = 0; k < sixtiethsPerFrame; ++k) {
          const std::int64_t s = std::int64_t(f) * sixtiethsPerFrame + k;
          // Each sixtieth's spectrum is taken at the middle of its hop and added in at
          // 1/sixtiethsPerFrame of its power, so the frame holds the mean.
          bands.at(samples, s * kHop + kHop / 2, power);
          for (int b = 0; b < player::kBandCount; ++b) out[b] += power[b] / sixtiethsPerFrame;
          // Stops at the end of the samples, so a short last sixtieth counts only the samples it
          // has; the max with 1 guards a frame with none.
          for (std::int64_t i = s * kHop; i < (s + 1) * kHop && i < std::int64_t(samples.size());
               ++i, ++counted)
            energy += double(samples[i]) * samples[i];
        }
        frames.loudness[f] =
            static_cast<float>(std::sqrt(energy / std::max<std::int64_t>(1, counted)));
      }
      // Only the calling thread reports, using the end of the chunk it just took as its share of
      // the work.
      if (reporting && host != nullptr) {
        host->progress(double(std::min(frames.frames, first + kChunk)) / frames.frames);
        if (host->stopRequested()) stop = true;
      }
    }
  };
  std::vector<std::thread> pool;
  // One thread is the caller itself, so threads of 0 or 1 start no extra thread.
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work, false);
  work(true);
  for (std::thread& t : pool) t.join();
  return !stop;
}

}  // namespace imitate
