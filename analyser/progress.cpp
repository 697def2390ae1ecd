/*
 * Times each estimation, or each batch of them, with the clock's high-resolution counter and keeps
 * the cost of one estimation. At most once per pump interval, it checks for a stop, refreshes the
 * remaining time and pumps events through the hooks. The order of calls matters: start sets the
 * first interval mark, and estimationStarting or batchStarting sets the counter mark that
 * estimationDone or batchDone reads. The free helpers turn counter ticks into microseconds without
 * overflow, count the estimations left, round the time left to whole seconds, and format it.
 * ShareDone turns the time left into a share for a bar.
 */
#include "analyser/progress.h"

#include <algorithm>
#include <limits>

#include "analyser/messages.h"

namespace analyser {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

}  // namespace

ProgressStep::ProgressStep(Clock& clock, std::int64_t counterFrequency, ProgressHooks& hooks,
                           std::int32_t passCount, std::int32_t frameCount)
    : clock_(clock),
      counterFrequency_(counterFrequency),
      hooks_(hooks),
      passCount_(passCount),
      frameCount_(frameCount) {}

void ProgressStep::start() {
  lastUpdate_ = clock_.milliseconds();
}

void ProgressStep::estimationStarting() {
  estimationStart_ = clock_.counter();
}

bool ProgressStep::estimationDone(int pass, int voice, std::int32_t frame) {
  // Only the estimation itself is timed: neither subtractions nor pumping.
  const std::int64_t counts = clock_.counter() - estimationStart_;
  return stepAfter(elapsedMicroseconds(counts, counterFrequency_), 1, pass, voice, frame);
}

bool ProgressStep::batchDone(int pass, int voice, std::int32_t lastFrame,
                             std::int32_t estimations) {
  // The batch's time covers the residuals it builds as well as its estimations.
  const std::int64_t counts = clock_.counter() - estimationStart_;
  return stepAfter(elapsedMicroseconds(counts, counterFrequency_), estimations, pass, voice,
                   lastFrame);
}

bool ProgressStep::stepAfter(std::int64_t micros, std::int32_t estimations, int pass, int voice,
                             std::int32_t frame) {
  // The batch's time is spread evenly over its estimations, and max keeps a batch of zero from
  // dividing by zero. For example, 5,000 µs over 10 estimations gives 500 µs each.
  microsPerEstimation_ = static_cast<double>(micros) / std::max(estimations, 1);
  // This test uses <=, so an update needs strictly more than the interval since the last one.
  // Until then the step returns at once, and neither cancel nor the hooks are touched.
  if (clock_.milliseconds() <= lastUpdate_ + kPumpIntervalMs) return true;
  // The only place a stop request is noticed.
  if (hooks_.cancelRequested()) return false;
  const std::int64_t remaining = remainingEstimations(passCount_, frameCount_, pass, voice, frame);
  hooks_.refresh(remainingSecondsFor(remaining, microsPerEstimation_));
  hooks_.pump();
  // Taken after the pumping, so a long modal dialog is not followed by a burst.
  lastUpdate_ = clock_.milliseconds();
  return true;
}

std::int64_t elapsedMicroseconds(std::int64_t counts, std::int64_t frequency) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Whole seconds and the rest apart: exact wherever the result fits.
  const std::int64_t seconds = counts / frequency;
  // Whole seconds too large to scale into microseconds saturate to ±max instead of overflowing.
  if (seconds > kMax / kMicrosPerSecond || seconds < -(kMax / kMicrosPerSecond))
    return seconds > 0 ? kMax : -kMax;
  const std::int64_t rest = counts % frequency;
  // The rest is below frequency, so rest × 1,000,000 fits in 64 bits whenever frequency does not
  // exceed max / 1,000,000. Larger frequencies go through long double.
  const std::int64_t restMicros =
      frequency <= kMax / kMicrosPerSecond
          ? rest * kMicrosPerSecond / frequency
          : static_cast<std::int64_t>(static_cast<long double>(rest) * kMicrosPerSecond /
                                      static_cast<long double>(frequency));
  const std::int64_t whole = seconds * kMicrosPerSecond;
  // Adding the two parts may still overflow, so the sum saturates as well.
  if (whole > 0 && restMicros > kMax - whole) return kMax;
  if (whole < 0 && restMicros < -kMax - whole) return -kMax;
  return whole + restMicros;
}

std::int64_t remainingEstimations(std::int32_t passCount, std::int32_t frameCount, int pass,
                                  int voice, std::int32_t frame) {
  // The count is six voices per pass left, less the voices done in this pass, times the frames,
  // less the frames done. For example, 4 passes, 100 frames, pass 1, voice 2 and frame 10 give (18
  // − 2) × 100 − 10 = 1,590.
  return (std::int64_t{6} * (passCount - pass) - voice) * frameCount - frame;
}

double remainingSecondsFor(std::int64_t remaining, double microsPerEstimation) {
  // Adding 999,999 µs before dividing makes the integer part round up. 1,500,000 µs gives
  // 2.499999, shown as 2, and exactly 1,000,000 µs gives 1.999999, shown as 1.
  return (static_cast<double>(remaining) * microsPerEstimation + 999'999) / 1'000'000;
}

std::string remainingTimeText(double remainingSeconds) {
  // A clock running backwards or a stalled job must not reach an invalid conversion.
  std::int64_t whole = 0;
  // 9.0e18 lies just under the int64 maximum, so anything at or above it saturates. NaN, zero and
  // negative values fail both tests and stay 0.
  if (remainingSeconds >= 9.0e18)
    whole = std::numeric_limits<std::int64_t>::max();
  else if (remainingSeconds > 0)
    whole = static_cast<std::int64_t>(remainingSeconds);
  return std::string(kRemainingPrefix) + std::to_string(whole) + kSecondsSuffix;
}

double ShareDone::at(double remainingSeconds) const {
  const double spent =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  const double total = spent + std::max(remainingSeconds, 0.0);
  // A negative remaining time counts as none left, and an empty total gives 0. For example, 30 s
  // spent with 90 s left gives 0.25.
  return total > 0 ? std::clamp(spent / total, 0.0, 1.0) : 0.0;
}

}  // namespace analyser
