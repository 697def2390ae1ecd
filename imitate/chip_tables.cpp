/*
 * Builds the band spectra of every candidate note for one chip and program set, so that the search
 * can predict a frame by adding powers instead of running the chip models. The constructor renders
 * each program on worker threads into the spectra table. It then derives the key-on dB shapes from
 * that table. spectrum and keptSpectrum serve any grid pitch from its semitone's row through a
 * one-band shift, and spectrum fills in ages between or past the kept ones. sharedTables keeps one
 * object per chip and detune setting behind a mutex.
 */
#include "imitate/chip_tables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "imitate/frame_cost.h"
#include "player/compare.h"
#include "player/mixer.h"
#include "player/psg_model.h"

namespace imitate {
namespace {

// Sixtieths after key-on at which FM spectra are taken.
const std::vector<int> kFmAges = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
// The 259 grid pitches, three per semitone, round up to 87 semitone rows; semitone s serves
// pitches 3s-1, 3s and 3s+1.
constexpr int kSemitones = (kPitchCount + 2) / 3;
// Each stored row has one margin band at each end, copied from its neighbour, so a read shifted
// one band either way stays inside the row.
constexpr int kRow = player::kBandCount + 2;

// The preview's gain for a channel of `chip`.
double mixGain(player::Chip chip) {
  // A timeline holding a single channel entry picked by chip, so that channelGain reports the gain
  // the preview's mix gives that one channel.
  player::Timeline timeline;
  timeline.channels.push_back({chip == player::Chip::psg   ? 0
                               : chip == player::Chip::scc ? 3
                                                           : 8,
                               {}});
  return player::channelGain(timeline);
}

}  // namespace

ChipTables::ChipTables(player::Chip chip, std::vector<int> programs,
                       const player::WaveformSet& waveforms, bool detune, int threads)
    : chip_(chip),
      programs_(std::move(programs)),
      ages_(chip == player::Chip::fm ? kFmAges : std::vector<int>{0}),
      gain_(mixGain(chip)) {
  // Every grid pitch gets its tone, though only every third one is rendered.
  for (int p = 0; p < kPitchCount; ++p) tones_.push_back(chipTone(chip, p, detune));
  spectra_.resize(programs_.size() * kSemitones * ages_.size() * kRow);
  // There is at least one worker and never more workers than programs. Worker w renders programs
  // w, w + workers, and so on: with 15 programs and 4 threads, worker 1 takes 1, 5, 9 and 13, so
  // no two workers write the same rows.
  const int workers = std::clamp(threads, 1, std::max(1, programCount()));
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      for (int i = w; i < programCount(); i += workers) renderProgram(i, waveforms);
    });
  for (std::thread& t : pool) t.join();
  // Shapes read the age-0 rows, so they are made only after every worker has joined.
  makeShapes();
}

void ChipTables::makeShapes() {
  shapes_.resize(programs_.size() * kSemitones * kRow);
  shapeStats_.resize(programs_.size() * kSemitones);
  for (int i = 0; i < programCount(); ++i)
    for (int semitone = 0; semitone < kSemitones; ++semitone) {
      const float* power = row(i, semitone, 0);
      float* db = shapes_.data() + (std::size_t(i) * kSemitones + semitone) * kRow;
      // Powers are floored at 1e-3 (-30 dB), so a silent band gives a finite log.
      for (int b = 0; b < kRow; ++b) db[b] = 10.0f * std::log10(std::max(power[b], 1e-3f));
      player::comparisonShape(std::span<float, player::kBandCount>(db + 1, player::kBandCount));
      // The margins are copied after shaping, so a shifted read sees shaped values at the ends
      // too.
      db[0] = db[1];
      db[kRow - 1] = db[kRow - 2];
      double sum = 0, squares = 0;
      for (int b = 1; b + 1 < kRow; ++b) {
        sum += db[b];
        squares += double(db[b]) * db[b];
      }
      shapeStats_[std::size_t(i) * kSemitones + semitone] = {
          static_cast<float>(sum),
          static_cast<float>(std::max(0.0, squares - sum * sum / player::kBandCount))};
    }
}

ChipTables::Shape ChipTables::shape(int i, int p) const {
  // Pitch 7 gives semitone 2 and shift 1: its read starts one band lower in the row, so every
  // harmonic lands one band higher. The top pitch, 258, reads semitone 86 unshifted.
  const int semitone = std::min((p + 1) / 3, kSemitones - 1);
  const int shift = p - 3 * semitone;
  const std::size_t index = std::size_t(i) * kSemitones + semitone;
  // The sum and spread are the semitone's unshifted values, shared by its three pitches.
  return {shapes_.data() + index * kRow + 1 - shift, shapeStats_[index][0], shapeStats_[index][1]};
}

float* ChipTables::row(int i, int semitone, int ageIndex) {
  const std::size_t index =
      (static_cast<std::size_t>(i) * kSemitones + semitone) * ages_.size() + ageIndex;
  return spectra_.data() + index * kRow;
}

const float* ChipTables::keptSpectrum(int i, int p, int ageIndex) const {
  const int semitone = std::min((p + 1) / 3, kSemitones - 1);
  const int shift = p - 3 * semitone;  // -1, 0 or 1 band
  return const_cast<ChipTables*>(this)->row(i, semitone, ageIndex) + 1 - shift;
}

const float* ChipTables::spectrum(int i, int p, int age, std::span<float> scratch) const {
  const auto next = std::upper_bound(ages_.begin(), ages_.end(), age);
  const int below = static_cast<int>(next - ages_.begin()) - 1;
  // A single kept age means a steady note, which reads the same at every age.
  if (ages_[below] == age || ages_.size() == 1) return keptSpectrum(i, p, below);
  // Between ages below and below + 1, or past the last one.
  const int a = next == ages_.end() ? below - 1 : below;
  const float* s0 = keptSpectrum(i, p, a);
  const float* s1 = keptSpectrum(i, p, a + 1);
  // Between kept ages, say age 5 between 4 and 6, t is 0.5 and each band becomes the geometric
  // mean of the two, a straight line in dB.
  const float t = float(age - ages_[a]) / float(ages_[a + 1] - ages_[a]);
  for (int b = 0; b < player::kBandCount; ++b) {
    const float low = std::max(s0[b], 1e-6f), high = std::max(s1[b], 1e-6f);
    // Extrapolation only falls: a band that grew between the last two ages stays at s0's level.
    const float ratio = next == ages_.end() ? std::min(high / low, 1.0f) : high / low;
    scratch[b] = low * std::pow(ratio, t);
  }
  return scratch.data();
}

double ChipTables::volumePower(int v) const {
  switch (chip_) {
    case player::Chip::psg:
      return player::PsgModel::kLevels[v] * player::PsgModel::kLevels[v];
    case player::Chip::scc:
      // v = 15 gives 1, and v = 8 gives 64/225, about 0.28.
      return v * v / 225.0;
    case player::Chip::fm:
      break;
  }
  // On the FM each step below 15 takes 3 dB off: v = 14 gives about 0.5 and v = 13 about 0.25.
  return std::pow(10.0, -0.3 * (15 - v));
}

// Renders every semitone of program i from key-on and reads the spectrum of
// the window centred on each age's sixtieth, silence before key-on included,
// as the recording's window sees a note that starts.
void ChipTables::renderProgram(int i, const player::WaveformSet& waveforms) {
  player::BandSpectrum bands;
  const int lastAge = ages_.back();
  // Enough sixtieths to reach the last age plus a whole window, so a window centred on the last
  // age never reads past the end.
  const std::size_t length =
      static_cast<std::size_t>(lastAge + 1) * player::kSamplesPerSixtieth + player::kBandWindow;
  std::vector<float> sound(length);
  for (int semitone = 0; semitone < kSemitones; ++semitone) {
    const ChipTone& tone = tones_[std::min(3 * semitone, kPitchCount - 1)];
    // A fresh model per semitone, so nothing of the previous note carries over.
    const std::unique_ptr<player::ChipModel> model = player::makeChipModel(chip_, waveforms);
    player::ChannelState state;
    state.period = tone.registers.period;
    state.block = tone.registers.block;
    state.level = 15;
    state.program = static_cast<std::uint8_t>(programs_[i]);
    state.keyOn = true;
    for (std::size_t s = 0; s * player::kSamplesPerSixtieth < length; ++s) {
      // Only the first sixtieth keys the note; later sixtieths rewrite the registers unkeyed, so
      // the note sounds on through its envelope.
      state.keyed = s == 0;
      model->setRegisters(0, state);
      const std::size_t first = s * player::kSamplesPerSixtieth;
      const std::size_t count = std::min<std::size_t>(player::kSamplesPerSixtieth, length - first);
      model->render(0, std::span<float>(sound).subspan(first, count));
    }
    for (float& x : sound) x *= static_cast<float>(gain_);
    for (std::size_t a = 0; a < ages_.size(); ++a) {
      // A steady note is read where the window lies wholly inside it.
      const std::int64_t centre = chip_ == player::Chip::fm
                                      ? std::int64_t(ages_[a]) * player::kSamplesPerSixtieth +
                                            player::kSamplesPerSixtieth / 2
                                      : player::kBandWindow / 2 + player::kSamplesPerSixtieth;
      float* out = row(i, semitone, static_cast<int>(a));
      bands.at(std::span<const float>(sound), centre,
               std::span<float>(out + 1, player::kBandCount));
      out[0] = out[1];
      out[kRow - 1] = out[kRow - 2];
    }
  }
}

std::shared_ptr<const ChipTables> sharedTables(player::Chip chip, bool detune, int threads) {
  // The lock is held while the tables are built, so a second caller for the same chip and detune
  // waits and gets the same object; `threads` counts only for the call that builds.
  static std::mutex mutex;
  static std::map<std::pair<player::Chip, bool>, std::shared_ptr<const ChipTables>> made;
  std::lock_guard lock(mutex);
  std::shared_ptr<const ChipTables>& tables = made[{chip, detune}];
  if (!tables) {
    std::vector<int> programs = {0};
    if (chip == player::Chip::fm) {
      programs.clear();
      // FM tables hold instruments 1 to 15; every other chip holds program 0 alone.
      for (int n = 1; n <= 15; ++n) programs.push_back(n);
    }
    tables =
        std::make_shared<const ChipTables>(chip, programs, player::WaveformSet{}, detune, threads);
  }
  return tables;
}

}  // namespace imitate
