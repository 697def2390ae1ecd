#include "view/reassigned_transform.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace view {
namespace {

// FFTW's planner is not thread-safe; plans are made and destroyed under this.
std::mutex planMutex;

}  // namespace

ReassignedTransform::ReassignedTransform(int length)
    : length_(length),
      window_(static_cast<std::size_t>(length)),
      ramped_(static_cast<std::size_t>(length)),
      derived_(static_cast<std::size_t>(length)) {
  double squares = 0;
  const double middle = length / 2.0;
  for (int i = 0; i < length; ++i) {
    const double phase = 2 * M_PI * (i + 0.5) / length;
    const double w = 0.5 - 0.5 * std::cos(phase);
    const auto at = static_cast<std::size_t>(i);
    window_[at] = static_cast<float>(w / 32768.0);
    ramped_[at] = static_cast<float>((i - middle) * w / 32768.0);
    derived_[at] = static_cast<float>(M_PI / length * std::sin(phase) / 32768.0);
    squares += w * w;
  }
  // Parseval: a sinusoid of amplitude A puts N·A²·Σh²/4 into the bins from 0
  // to N/2, whatever its frequency; this scale makes that A², its power
  // relative to full scale.
  scale_ = static_cast<float>(4.0 / (length * squares));
  float* in = fftwf_alloc_real(static_cast<std::size_t>(length));
  fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(length / 2 + 1));
  {
    std::lock_guard lock(planMutex);
    plan_ = fftwf_plan_dft_r2c_1d(length, in, out, FFTW_ESTIMATE);
  }
  fftwf_free(in);
  fftwf_free(out);
}

ReassignedTransform::~ReassignedTransform() {
  std::lock_guard lock(planMutex);
  fftwf_destroy_plan(plan_);
}

double ReassignedTransform::binHertz() const {
  return static_cast<double>(kSampleRate) / length_;
}

ReassignedTransform::Workspace::Workspace(const ReassignedTransform& transform) {
  const auto length = static_cast<std::size_t>(transform.length());
  in.reset(fftwf_alloc_real(length));
  plain.reset(fftwf_alloc_complex(length / 2 + 1));
  ramped.reset(fftwf_alloc_complex(length / 2 + 1));
  derived.reset(fftwf_alloc_complex(length / 2 + 1));
}

void ReassignedTransform::transform(const float* window, fftwf_complex* out, const MonoSound& sound,
                                    long start, Workspace& work) const {
  const long size = static_cast<long>(sound.samples.size());
  // Zeros where the window reaches past the sound; the loop between has no
  // branch, so that it runs in vector registers.
  const int first = static_cast<int>(std::clamp(-start, 0L, long{length_}));
  const int end = static_cast<int>(std::clamp(size - start, long{first}, long{length_}));
  float* in = work.in.get();
  std::fill(in, in + first, 0.0f);
  std::fill(in + end, in + length_, 0.0f);
  const std::int16_t* samples = sound.samples.data();
  for (int i = first; i < end; ++i) in[i] = static_cast<float>(samples[start + i]) * window[i];
  fftwf_execute_dft_r2c(plan_, in, out);
}

void ReassignedTransform::analyse(const MonoSound& sound, long centre, int firstBin, int lastBin,
                                  float floor, bool timed, Workspace& work,
                                  std::vector<EnergyPoint>& points) const {
  points.clear();
  const long start = centre - length_ / 2;
  if (start + length_ <= 0 || start >= static_cast<long>(sound.samples.size())) return;
  transform(window_.data(), work.plain.get(), sound, start, work);
  if (timed) transform(ramped_.data(), work.ramped.get(), sound, start, work);
  transform(derived_.data(), work.derived.get(), sound, start, work);
  const fftwf_complex* x = work.plain.get();
  const fftwf_complex* xt = work.ramped.get();
  const fftwf_complex* xd = work.derived.get();
  const float toHertz = static_cast<float>(kSampleRate / (2 * M_PI));
  const float binStep = static_cast<float>(binHertz());
  const float reach = static_cast<float>(length_) / 2;
  firstBin = std::max(firstBin, 1);
  lastBin = std::min(lastBin, length_ / 2 - 1);
  for (int k = firstBin; k <= lastBin; ++k) {
    const float power = x[k][0] * x[k][0] + x[k][1] * x[k][1];
    const float energy = power * scale_;
    if (!(energy > floor)) continue;
    // Re(Xt·conj(X)) / |X|²: the group delay in samples; Im(Xd·conj(X)) / |X|²:
    // how far the bin's centre lies above the instantaneous frequency.
    const float delay = timed ? (xt[k][0] * x[k][0] + xt[k][1] * x[k][1]) / power : 0.0f;
    const float above = (xd[k][1] * x[k][0] - xd[k][0] * x[k][1]) / power;
    points.push_back({std::clamp(delay, -reach, reach), k * binStep - above * toHertz, energy});
  }
}

}  // namespace view
