#include "view/decimated_sound.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace view {
namespace {

// A low-pass filter of odd length, cutting at `cutoff` of the sample rate:
// a Blackman-windowed sinc (stop band 74 dB down), its taps summing to 1.
std::vector<float> lowPass(int taps, double cutoff) {
  std::vector<float> h(static_cast<std::size_t>(taps));
  const int middle = taps / 2;
  double sum = 0;
  for (int k = 0; k < taps; ++k) {
    const double x = k - middle;
    const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
    const double phase = 2 * M_PI * k / (taps - 1);
    const double w = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
    h[static_cast<std::size_t>(k)] = static_cast<float>(sinc * w);
    sum += sinc * w;
  }
  for (float& tap : h) tap = static_cast<float>(tap / sum);
  return h;
}

// out[m] = the filtered values at in[(first + m)·factor], `in` holding `size`
// values, zeros beyond. The taps are summed eight at a time into eight
// partial sums, which the compiler may keep in one vector register.
template <typename Sample>
std::vector<float> filterAndKeep(const Sample* in, long size, long first, long count, int factor,
                                 const std::vector<float>& h) {
  std::vector<float> out(static_cast<std::size_t>(std::max(0L, count)));
  const long taps = static_cast<long>(h.size()), middle = taps / 2;
  const long whole = taps / 8 * 8;
  for (long m = 0; m < count; ++m) {
    const long start = (first + m) * factor - middle;
    float sum = 0;
    if (start >= 0 && start + taps <= size) {
      const Sample* x = in + start;
      std::array<float, 8> partial{};
      for (long k = 0; k < whole; k += 8)
        for (std::size_t j = 0; j < 8; ++j)
          partial[j] +=
              h[static_cast<std::size_t>(k) + j] * static_cast<float>(x[k + static_cast<long>(j)]);
      for (long k = whole; k < taps; ++k)
        sum += h[static_cast<std::size_t>(k)] * static_cast<float>(x[k]);
      for (float p : partial) sum += p;
    } else {
      for (long k = std::max(0L, -start); k < std::min(taps, size - start); ++k)
        sum += h[static_cast<std::size_t>(k)] * static_cast<float>(in[start + k]);
    }
    out[static_cast<std::size_t>(m)] = sum;
  }
  return out;
}

}  // namespace

// Eighths: 44,100 to 5,512.5 Hz, cutting at 2,756 Hz with a transition
// 2.5 kHz wide, so flat to 1.5 kHz and what folds below 1.5 kHz 74 dB down.
// Thirty-seconds: the eighths again by four, to 1,378 Hz, flat to 380 Hz.
double passband(int factor) {
  return factor == 1 ? kSampleRate / 2.0 : factor == 8 ? 1200.0 : 300.0;
}

DecimatedSound::DecimatedSound(const MonoSound& sound) : sound_(&sound) {}

DecimatedSound::DecimatedSound(const MonoSound& sound, long from, long to) : factor_(8) {
  static const std::vector<float> filter = lowPass(97, 1.0 / 16);
  first_ = static_cast<long>(std::floor(from / 8.0));
  const long end = static_cast<long>(std::ceil(to / 8.0));
  values_ = filterAndKeep(sound.samples.data(), static_cast<long>(sound.samples.size()), first_,
                          end - first_, 8, filter);
}

DecimatedSound::DecimatedSound(const DecimatedSound& eighths) : factor_(32) {
  static const std::vector<float> filter = lowPass(49, 1.0 / 8);
  // Index i of the eighths stands for eighth first_ + i; quarter m for eighth 4m.
  first_ = static_cast<long>(std::ceil(eighths.first_ / 4.0));
  const long end = static_cast<long>(
      std::floor((eighths.first_ + static_cast<long>(eighths.values_.size())) / 4.0));
  const long shift = 4 * first_ - eighths.first_;  // the eighths' index of quarter first_
  const long left = static_cast<long>(eighths.values_.size()) - shift;
  if (end <= first_ || left <= 0) return;
  values_ = filterAndKeep(eighths.values_.data() + shift, left, 0, end - first_, 4, filter);
}

void DecimatedSound::windowed(long first, int count, const float* window, float* out) const {
  const long size =
      factor_ == 1 ? static_cast<long>(sound_->samples.size()) : static_cast<long>(values_.size());
  const long base = factor_ == 1 ? first : first - first_;
  // Zeros where the window reaches past the values; the loop between has no
  // branch, so that it runs in vector registers.
  const int begin = static_cast<int>(std::clamp(-base, 0L, long{count}));
  const int end = static_cast<int>(std::clamp(size - base, long{begin}, long{count}));
  std::fill(out, out + begin, 0.0f);
  std::fill(out + end, out + count, 0.0f);
  if (begin >= end) return;
  const auto from = static_cast<std::size_t>(base + begin);
  const int n = end - begin;
  out += begin;
  window += begin;
  if (factor_ == 1) {
    const std::int16_t* samples = sound_->samples.data() + from;
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(samples[i]) * window[i];
  } else {
    const float* values = values_.data() + from;
    for (int i = 0; i < n; ++i) out[i] = values[i] * window[i];
  }
}

}  // namespace view
