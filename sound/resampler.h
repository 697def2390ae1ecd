#pragma once
// Streams interleaved double samples from one rate to 44,100 Hz through
// libsoxr at its very-high-quality setting (double precision throughout).
// Each channel has a filter of its own, and the two of a stereo sound run on
// two threads: the filtering is most of a conversion's time, and a channel's
// result does not depend on the other's.

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sound {

class Resampler {
 public:
  Resampler(double inputRate, int channels);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Empty when libsoxr took the rates; otherwise its error text.
  const std::string& error() const { return error_; }
  // Feeds `input` (whole frames) and appends what comes out to `output`.
  void process(std::span<const double> input, std::vector<double>& output);
  // Ends the input: appends the samples still held in the filters.
  void flush(std::vector<double>& output);

 private:
  class Channel;
  void run(std::span<const double> input, bool last, std::vector<double>& output);

  std::vector<std::unique_ptr<Channel>> channels_;
  std::string error_;
};

}  // namespace sound
