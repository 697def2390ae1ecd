/*
 * Builds one window length's three windows and a single FFTW plan, then for each requested window
 * runs three real-to-complex transforms and turns their ratios into reassigned points. The plan is
 * made with throwaway arrays and executed on each Workspace's own buffers, so one transform object
 * can serve several threads as long as each has its own Workspace. Plans are created and destroyed
 * only while holding the mutex.
 */
#include "view/reassigned_transform.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace view {
namespace {

// FFTW's planner is not thread-safe; plans are made and destroyed under this.
std::mutex planMutex;

}  // namespace

// length_ counts values of the thinned sound, so integer division drops any remainder of length /
// factor.
ReassignedTransform::ReassignedTransform(int length, int factor)
    : length_(length / factor),
      factor_(factor),
      window_(static_cast<std::size_t>(length_)),
      ramped_(static_cast<std::size_t>(length_)),
      derived_(static_cast<std::size_t>(length_)) {
  double squares = 0;
  const double middle = length_ / 2.0;
  for (int i = 0; i < length_; ++i) {
    // Sampling at i + 0.5 keeps the window symmetric about length_ / 2, the same middle the ramp
    // measures from.
    const double phase = 2 * M_PI * (i + 0.5) / length_;
    const double w = 0.5 - 0.5 * std::cos(phase);
    const auto at = static_cast<std::size_t>(i);
    window_[at] = static_cast<float>(w / 32768.0);
    ramped_[at] = static_cast<float>((i - middle) * w / 32768.0);
    // The derivative of 0.5 - 0.5·cos(2π(i + 0.5)/N) with respect to i is π/N·sin of the same
    // phase.
    derived_[at] = static_cast<float>(M_PI / length_ * std::sin(phase) / 32768.0);
    squares += w * w;
  }
  // Parseval: a sinusoid of amplitude A puts N·A²·Σh²/4 into the bins from 0
  // to N/2, whatever its frequency; this scale makes that A², its power
  // relative to full scale.
  scale_ = static_cast<float>(4.0 / (length_ * squares));
  // The planner needs arrays of the right sizes only while planning; FFTW_ESTIMATE leaves their
  // contents alone, and they are freed at once.
  float* in = fftwf_alloc_real(static_cast<std::size_t>(length_));
  fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(length_ / 2 + 1));
  {
    std::lock_guard lock(planMutex);
    plan_ = fftwf_plan_dft_r2c_1d(length_, in, out, FFTW_ESTIMATE);
  }
  fftwf_free(in);
  fftwf_free(out);
}

// Destruction also holds the mutex, since it touches the planner's shared state.
ReassignedTransform::~ReassignedTransform() {
  std::lock_guard lock(planMutex);
  fftwf_destroy_plan(plan_);
}

// The bin spacing is in Hz of the original sound: 1024 values at factor 1 gives about 43.07 Hz.
double ReassignedTransform::binHertz() const {
  return static_cast<double>(kSampleRate) / length();
}

// fftwf_alloc gives the alignment the plan was made with, and the sizes match the constructor's
// arrays.
ReassignedTransform::Workspace::Workspace(const ReassignedTransform& transform) {
  const auto length = static_cast<std::size_t>(transform.length_);
  in.reset(fftwf_alloc_real(length));
  plain.reset(fftwf_alloc_complex(length / 2 + 1));
  ramped.reset(fftwf_alloc_complex(length / 2 + 1));
  derived.reset(fftwf_alloc_complex(length / 2 + 1));
}

void ReassignedTransform::transform(const float* window, fftwf_complex* out,
                                    const DecimatedSound& sound, long start,
                                    Workspace& work) const {
  // The shared input buffer is overwritten by each call, so each transform must finish before the
  // next one starts.
  sound.windowed(start, length_, window, work.in.get());
  fftwf_execute_dft_r2c(plan_, work.in.get(), out);
}

void ReassignedTransform::analyse(const DecimatedSound& sound, long centre, int firstBin,
                                  int lastBin, float floor, bool timed, Workspace& work,
                                  std::vector<EnergyPoint>& points) const {
  points.clear();
  // The window's centre among the values read, and where that lies.
  const long middle = (centre + factor_ / 2) / factor_;
  const long start = middle - length_ / 2;
  const double at = static_cast<double>(middle) * factor_ - static_cast<double>(centre);
  transform(window_.data(), work.plain.get(), sound, start, work);
  // When untimed, the ramped buffer is not refreshed, but the delay below is then 0 and never
  // reads it.
  if (timed) transform(ramped_.data(), work.ramped.get(), sound, start, work);
  transform(derived_.data(), work.derived.get(), sound, start, work);
  const fftwf_complex* x = work.plain.get();
  const fftwf_complex* xt = work.ramped.get();
  const fftwf_complex* xd = work.derived.get();
  const float toHertz = static_cast<float>(kSampleRate / factor_ / (2 * M_PI));
  const float binStep = static_cast<float>(binHertz());
  const float reach = static_cast<float>(length_) / 2;
  // Bin 0 and the Nyquist bin are never used, whatever range is asked for.
  firstBin = std::max(firstBin, 1);
  lastBin = std::min(lastBin, length_ / 2 - 1);
  for (int k = firstBin; k <= lastBin; ++k) {
    const float power = x[k][0] * x[k][0] + x[k][1] * x[k][1];
    const float energy = power * scale_;
    // Bins at or below the floor are skipped, which also keeps power nonzero for the divisions
    // below.
    if (!(energy > floor)) continue;
    // Re(Xt·conj(X)) / |X|²: the group delay in samples; Im(Xd·conj(X)) / |X|²:
    // how far the bin's centre lies above the instantaneous frequency.
    const float delay = timed ? (xt[k][0] * x[k][0] + xt[k][1] * x[k][1]) / power : 0.0f;
    const float above = (xd[k][1] * x[k][0] - xd[k][0] * x[k][1]) / power;
    // The delay is clamped to half the window so a bin's stray ratio cannot place energy outside
    // it, and is then scaled from values to sound samples.
    points.push_back({static_cast<float>(at + std::clamp(delay, -reach, reach) * factor_),
                      k * binStep - above * toHertz, energy});
  }
}

}  // namespace view
