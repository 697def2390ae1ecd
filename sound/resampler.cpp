#include "sound/resampler.h"

#include <soxr.h>

#include <algorithm>
#include <thread>

namespace sound {

// One channel's filter, and its input and output of the current chunk.
class Resampler::Channel {
 public:
  Channel(double inputRate, std::string& error) : ratio_(44'100.0 / inputRate) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t failure = nullptr;
    soxr_ = soxr_create(inputRate, 44'100.0, 1, &failure, &io, &quality, &runtime);
    if (failure != nullptr) error = failure;
  }
  ~Channel() {
    if (soxr_ != nullptr) soxr_delete(soxr_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  std::vector<double> input;

  // What the last run() gave.
  const double* output() const { return buffer_.data(); }
  std::size_t produced() const { return produced_; }

  // Filters `input` into the output; with `last`, drains the filter too.
  void run(bool last) {
    produced_ = 0;
    std::size_t consumed = 0;
    while (consumed < input.size()) {
      const auto room =
          static_cast<std::size_t>(static_cast<double>(input.size() - consumed) * ratio_) + 1024;
      std::size_t taken = 0;
      const std::size_t produced =
          into(room, input.data() + consumed, input.size() - consumed, &taken);
      consumed += taken;
      if (taken == 0 && produced == 0) break;
    }
    if (last)
      while (into(4096, nullptr, 0, nullptr) > 0) {
      }
  }

 private:
  // The buffer only grows, once to the size a chunk needs, so that its room
  // is not cleared again for every chunk.
  std::size_t into(std::size_t room, const double* in, std::size_t length, std::size_t* taken) {
    if (buffer_.size() < produced_ + room) buffer_.resize(produced_ + room);
    std::size_t produced = 0;
    soxr_process(soxr_, in, length, taken, buffer_.data() + produced_, room, &produced);
    produced_ += produced;
    return produced;
  }

  soxr_t soxr_ = nullptr;
  std::vector<double> buffer_;
  std::size_t produced_ = 0;
  double ratio_;
};

Resampler::Resampler(double inputRate, int channels) {
  for (int c = 0; c < channels && error_.empty(); ++c)
    channels_.push_back(std::make_unique<Channel>(inputRate, error_));
}

Resampler::~Resampler() = default;

void Resampler::process(std::span<const double> input, std::vector<double>& output) {
  run(input, false, output);
}

void Resampler::flush(std::vector<double>& output) {
  run({}, true, output);
}

void Resampler::run(std::span<const double> input, bool last, std::vector<double>& output) {
  const std::size_t count = channels_.size();
  const std::size_t frames = input.size() / count;
  for (std::size_t c = 0; c < count; ++c) {
    Channel& channel = *channels_[c];
    channel.input.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) channel.input[f] = input[f * count + c];
  }
  // The second channel on a thread of its own, the first on this one.
  std::thread second;
  if (count == 2) second = std::thread([&] { channels_[1]->run(last); });
  channels_[0]->run(last);
  if (second.joinable()) second.join();
  // Every channel's filter is the same, so each gives as many values.
  const std::size_t produced = channels_[0]->produced();
  const std::size_t start = output.size();
  output.resize(start + produced * count);
  for (std::size_t c = 0; c < count; ++c) {
    const double* values = channels_[c]->output();
    for (std::size_t f = 0; f < produced; ++f) output[start + f * count + c] = values[f];
  }
}

}  // namespace sound
