#include "sound/resampler.h"

#include <soxr.h>

namespace sound {

struct Resampler::Handle {
  soxr_t soxr = nullptr;
  ~Handle() {
    if (soxr != nullptr) soxr_delete(soxr);
  }
};

Resampler::Resampler(double inputRate, int channels)
    : handle_(std::make_unique<Handle>()), channels_(channels), ratio_(44'100.0 / inputRate) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
  // libsoxr filters the channels of a stereo sound on threads of their own;
  // each channel's arithmetic is the same either way, so are the samples.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(channels > 1 ? 2 : 1);
  soxr_error_t failure = nullptr;
  handle_->soxr = soxr_create(inputRate, 44'100.0, static_cast<unsigned>(channels), &failure, &io,
                              &quality, &runtime);
  if (failure != nullptr) error_ = failure;
}

Resampler::~Resampler() = default;

void Resampler::process(std::span<const double> input, std::vector<double>& output) {
  const std::size_t frames = input.size() / static_cast<std::size_t>(channels_);
  std::size_t consumed = 0;
  while (consumed < frames) {
    // Room for the whole chunk at the rate ratio and then some; soxr may
    // still hold part of the input back, hence the loop.
    const auto room =
        static_cast<std::size_t>(static_cast<double>(frames - consumed) * ratio_) + 1024;
    const std::size_t start = output.size();
    output.resize(start + room * static_cast<std::size_t>(channels_));
    std::size_t taken = 0, produced = 0;
    soxr_process(handle_->soxr, input.data() + consumed * static_cast<std::size_t>(channels_),
                 frames - consumed, &taken, output.data() + start, room, &produced);
    output.resize(start + produced * static_cast<std::size_t>(channels_));
    consumed += taken;
    if (taken == 0 && produced == 0) break;
  }
}

void Resampler::flush(std::vector<double>& output) {
  constexpr std::size_t kRoom = 4096;
  for (;;) {
    const std::size_t start = output.size();
    output.resize(start + kRoom * static_cast<std::size_t>(channels_));
    std::size_t produced = 0;
    soxr_process(handle_->soxr, nullptr, 0, nullptr, output.data() + start, kRoom, &produced);
    output.resize(start + produced * static_cast<std::size_t>(channels_));
    if (produced == 0) return;
  }
}

}  // namespace sound
