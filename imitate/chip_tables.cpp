#include "imitate/chip_tables.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "player/mixer.h"
#include "player/psg_model.h"

namespace imitate {
namespace {

// Sixtieths after key-on at which FM spectra are taken; between them the
// nearest earlier one stands in.
const std::vector<int> kFmAges = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

// The preview's gain for a channel of `chip`.
double mixGain(player::Chip chip) {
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
  for (int p = 0; p < kPitchCount; ++p) tones_.push_back(chipTone(chip, p, detune));
  spectra_.resize(programs_.size() * kPitchCount * ages_.size() * player::kBandCount);
  const int workers = std::clamp(threads, 1, std::max(1, programCount()));
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      for (int i = w; i < programCount(); i += workers) renderProgram(i, waveforms);
    });
  for (std::thread& t : pool) t.join();
}

int ChipTables::ageIndex(int age) const {
  const auto next = std::upper_bound(ages_.begin(), ages_.end(), age);
  return static_cast<int>(next - ages_.begin()) - 1;
}

const float* ChipTables::spectrum(int i, int p, int age) const {
  const std::size_t index =
      (static_cast<std::size_t>(i) * kPitchCount + p) * ages_.size() + ageIndex(age);
  return spectra_.data() + index * player::kBandCount;
}

double ChipTables::volumePower(int v) const {
  switch (chip_) {
    case player::Chip::psg:
      return player::PsgModel::kLevels[v] * player::PsgModel::kLevels[v];
    case player::Chip::scc:
      return v * v / 225.0;
    case player::Chip::fm:
      break;
  }
  return std::pow(10.0, -0.3 * (15 - v));
}

// Renders every pitch of program i from key-on and reads the spectrum of the
// window centred on each age's sixtieth, silence before key-on included, as
// the recording's window sees a note that starts.
void ChipTables::renderProgram(int i, const player::WaveformSet& waveforms) {
  player::BandSpectrum bands;
  const int lastAge = ages_.back();
  const std::size_t length =
      static_cast<std::size_t>(lastAge + 1) * player::kSamplesPerSixtieth + player::kBandWindow;
  std::vector<float> sound(length);
  for (int p = 0; p < kPitchCount; ++p) {
    const std::unique_ptr<player::ChipModel> model = player::makeChipModel(chip_, waveforms);
    player::ChannelState state;
    state.period = tones_[p].registers.period;
    state.block = tones_[p].registers.block;
    state.level = 15;
    state.program = static_cast<std::uint8_t>(programs_[i]);
    state.keyOn = true;
    for (std::size_t s = 0; s * player::kSamplesPerSixtieth < length; ++s) {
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
      float* out = const_cast<float*>(spectrum(i, p, ages_[a]));
      bands.at(std::span<const float>(sound), centre, std::span<float>(out, player::kBandCount));
    }
  }
}

}  // namespace imitate
