#include "imitate/imitate.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "imitate/channel_search.h"
#include "imitate/chip_tables.h"
#include "imitate/mml_text.h"
#include "imitate/recording.h"
#include "imitate/waveform_estimate.h"
#include "player/mixer.h"
#include "player/timeline.h"

namespace imitate {
namespace {

// Frames quieter than this (RMS, -60 dB of full scale, where the comparison
// figure stops counting) get rests on every channel.
constexpr float kSilentRms = 32768.0f / 1000.0f;
// Rounds of the search after the first: each channel is searched again
// against what the others finally play.
constexpr int kRefinements = 1;
// At the end a note of a channel after the first must make the frames it
// reaches closer by as much as a change of volume costs, or it goes
// (measured: it keeps fewer faint notes at the changes of speech and drums).
constexpr float kFinalNoteWorth = 1.0f * player::kBandCount;

// One stage's share of the whole progress.
class Stage {
 public:
  Stage(ImitateHost* host, double from, double span) : host_(host), from_(from), span_(span) {}
  bool report(double done) const {
    if (host_ == nullptr) return true;
    host_->progress(from_ + span_ * std::clamp(done, 0.0, 1.0));
    return !host_->stopRequested();
  }

 private:
  ImitateHost* host_;
  double from_, span_;
};

// Passes a stage's progress on to the host, for code that takes a host.
class StageHost : public ImitateHost {
 public:
  explicit StageHost(const Stage& stage) : stage_(stage) {}
  void progress(double done) override { stopped_ = !stage_.report(done); }
  bool stopRequested() override { return stopped_; }

 private:
  const Stage& stage_;
  bool stopped_ = false;
};

// RMS of one channel of the chip at its loudest in the preview's mix.
double loudestChannelRms(player::Chip chip) {
  player::Timeline timeline;
  timeline.channels.push_back({chip == player::Chip::psg   ? 0
                               : chip == player::Chip::scc ? 3
                                                           : 8,
                               {}});
  const double gain = player::channelGain(timeline);
  // The PSG's square swings +-0.8; the SCC's and FM's sines +-1.
  return gain * (chip == player::Chip::psg ? 0.8 : std::sqrt(0.5));
}

// One gain for the whole file: none, unless the recording's loudest frame is
// louder than one of the chip's channels can play (a louder target would only
// make the search double a note in unison to reach its level).
double fileGain(const RecordingFrames& recording, player::Chip chip) {
  const float loudest = recording.loudness.empty() ? 0.0f
                                                   : *std::max_element(recording.loudness.begin(),
                                                                       recording.loudness.end());
  const double capacity = loudestChannelRms(chip);
  return loudest > capacity ? capacity / loudest : 1.0;
}

struct Search {
  const RecordingFrames& recording;
  std::vector<bool> silent;
  int threads;
};

std::vector<bool> silentFrames(const RecordingFrames& recording) {
  std::vector<bool> silent(static_cast<std::size_t>(recording.frames));
  for (int f = 0; f < recording.frames; ++f) silent[f] = recording.loudness[f] < kSilentRms;
  return silent;
}

// The frames of `recording` taken `factor` at a time.
RecordingFrames coarser(const RecordingFrames& recording, int factor) {
  if (factor == 1) return recording;
  RecordingFrames result;
  result.sixtiethsPerFrame = recording.sixtiethsPerFrame * factor;
  result.frames = (recording.frames + factor - 1) / factor;
  result.power.assign(static_cast<std::size_t>(result.frames) * player::kBandCount, 0.0f);
  result.loudness.assign(static_cast<std::size_t>(result.frames), 0.0f);
  for (int f = 0; f < recording.frames; ++f) {
    const int to = f / factor;
    const int count = std::min(factor, recording.frames - to * factor);
    float* out = result.power.data() + static_cast<std::size_t>(to) * player::kBandCount;
    const float* in = recording.at(f);
    for (int b = 0; b < player::kBandCount; ++b) out[b] += in[b] / count;
    result.loudness[to] += recording.loudness[f] * recording.loudness[f] / count;
  }
  for (float& l : result.loudness) l = std::sqrt(l);
  return result;
}

// Searches every channel in turn against the ones before it, then each again
// against all the others. On the PSG and the SCC the notes that the window's
// blur makes superfluous are dropped after the first round, so that the
// second does not shift the first channel's changes to make room for them,
// and again at the end, more strictly. (Measured on the FM, dropping them loses more on the
// drum loop than it gains elsewhere: its notes change as they sound.)
// Empty when stopped.
std::vector<ChannelPath> searchAll(const Search& s, const ChipTables& tables,
                                   const std::vector<std::vector<int>>& programs,
                                   const Stage& stage, int refinements = kRefinements) {
  const int channels = static_cast<int>(programs.size());
  const int u = s.recording.sixtiethsPerFrame;
  const bool drop = tables.chip() != player::Chip::fm;
  std::vector<float> base(s.recording.power.size(), 0.0f);
  std::vector<ChannelPath> paths(static_cast<std::size_t>(channels));
  const int searches = channels * (1 + refinements);
  for (int n = 0; n < searches; ++n) {
    const int c = n % channels;
    if (n == channels && drop) {
      dropUnheardNotes(s.recording, tables, 0.0f, paths);
      std::fill(base.begin(), base.end(), 0.0f);
      for (const ChannelPath& path : paths) addPath(path, tables, u, 1.0f, base);
    }
    if (!paths[c].empty()) addPath(paths[c], tables, u, -1.0f, base);
    const ChannelSearch search{s.recording, s.silent, tables, programs[c], s.threads};
    paths[c] = searchChannel(search, base,
                             [&](double done) { return stage.report((n + done) / searches); });
    if (paths[c].empty()) return {};
    addPath(paths[c], tables, u, 1.0f, base);
  }
  if (drop) dropUnheardNotes(s.recording, tables, kFinalNoteWorth, paths);
  return paths;
}

std::vector<std::vector<int>> everyProgramOnEachChannel(int programs, int channels) {
  std::vector<int> all(static_cast<std::size_t>(programs));
  for (int i = 0; i < programs; ++i) all[i] = i;
  return std::vector<std::vector<int>>(static_cast<std::size_t>(channels), all);
}

// General waveforms: a sine, a sawtooth, a square and a narrow pulse.
player::WaveformSet generalWaveforms() {
  player::WaveformSet set(4);
  set[0] = player::builtInWaveform();
  for (int k = 0; k < 32; ++k) {
    set[1][k] = static_cast<std::int8_t>(127 - 8 * k);
    set[2][k] = static_cast<std::int8_t>(k < 16 ? 127 : -128);
    set[3][k] = static_cast<std::int8_t>(k < 8 ? 127 : -42);
  }
  return set;
}

// On the SCC: a first search among general waveforms finds the notes (one
// round: they are all it has to find), each channel's own table is then estimated from the
// recording at those notes (channels 4 and 5 share one, as on the chip), and a second search plays
// channels 1 to 3 with their own table or one of the general ones, as suits
// each note, and channels 4 and 5 with their shared table (so that they
// never ask for two tables at once). The text's @ numbers index the
// waveform file: the estimated tables first, then the general ones.
std::vector<ChannelPath> imitateScc(std::span<const std::int16_t> samples, const Search& s,
                                    const ImitateSettings& settings, int channels,
                                    ImitateHost* host, Imitation& result,
                                    std::shared_ptr<const ChipTables>& tables) {
  const player::WaveformSet general = generalWaveforms();
  const int generalCount = static_cast<int>(general.size());
  const ChipTables firstTables(player::Chip::scc, {0, 1, 2, 3}, general, settings.detune,
                               s.threads);
  // The first search runs at 1/15 s at most: the notes it finds only feed
  // the waveforms' estimate.
  const int factor = std::max(1, 4 / s.recording.sixtiethsPerFrame);
  const RecordingFrames coarse = coarser(s.recording, factor);
  const Search first{coarse, silentFrames(coarse), s.threads};
  const std::vector<ChannelPath> firstPaths =
      searchAll(first, firstTables, everyProgramOnEachChannel(generalCount, channels),
                Stage(host, 0.15, 0.15), 0);
  if (firstPaths.empty()) return {};
  const int own = std::min(channels, 4);
  for (int t = 0; t < own; ++t) {
    std::vector<const ChannelPath*> sharing;
    for (int c = 0; c < channels; ++c)
      if (std::min(c, 3) == t) sharing.push_back(&firstPaths[c]);
    result.waveforms.push_back(
        estimateWaveform(samples, sharing, firstTables, coarse.sixtiethsPerFrame));
  }
  result.waveforms.insert(result.waveforms.end(), general.begin(), general.end());
  std::vector<int> numbers(result.waveforms.size());
  for (std::size_t n = 0; n < numbers.size(); ++n) numbers[n] = static_cast<int>(n);
  tables = std::make_shared<const ChipTables>(player::Chip::scc, numbers, result.waveforms,
                                              settings.detune, s.threads);
  std::vector<std::vector<int>> programs;
  for (int c = 0; c < channels; ++c) {
    programs.push_back({std::min(c, 3)});
    if (c < 3)
      for (int g = 0; g < generalCount; ++g) programs.back().push_back(own + g);
  }
  return searchAll(s, *tables, programs, Stage(host, 0.4, 0.6));
}

}  // namespace

ImitateStatus imitateSound(std::span<const std::int16_t> samples, const ImitateSettings& settings,
                           ImitateHost* host, Imitation& result) {
  result = {};
  if (std::int64_t(samples.size()) > player::kDefaultMaxSixtieths * player::kSamplesPerSixtieth)
    return ImitateStatus::tooLong;
  const int threads = settings.threads > 0
                          ? settings.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int channels = settings.chip == player::Chip::psg ? 3 : std::clamp(settings.channels, 1, 5);
  const int sixtiethsPerFrame = 60 / std::clamp(settings.unit, 15, 60);
  RecordingFrames recording;
  const Stage measuring(host, 0.0, 0.15);
  StageHost measuringHost(measuring);
  if (!measureRecording(samples, sixtiethsPerFrame, threads, host ? &measuringHost : nullptr,
                        recording))
    return ImitateStatus::stopped;
  Search s{recording, silentFrames(recording), threads};
  const double gain = fileGain(recording, settings.chip) * settings.gain;
  for (float& p : recording.power) p *= static_cast<float>(gain * gain);

  std::shared_ptr<const ChipTables> tables;
  std::vector<ChannelPath> paths;
  const TextLayout layout{settings.tempo, settings.compensation, sixtiethsPerFrame};
  if (settings.chip == player::Chip::scc) {
    paths = imitateScc(samples, s, settings, channels, host, result, tables);
  } else {
    tables = sharedTables(settings.chip, settings.detune, threads);
    paths = searchAll(s, *tables, everyProgramOnEachChannel(tables->programCount(), channels),
                      Stage(host, 0.15, 0.85));
  }
  if (paths.empty()) {
    result = {};
    return ImitateStatus::stopped;
  }
  result.mml = mmlText(*tables, paths, layout);
  return ImitateStatus::done;
}

std::string waveformFileText(const player::WaveformSet& waveforms) {
  std::string text;
  for (const player::Waveform& wave : waveforms) {
    for (std::size_t k = 0; k < wave.size(); ++k) {
      if (k > 0) text += ' ';
      text += std::to_string(int(wave[k]));
    }
    text += "\n";
  }
  return text;
}

}  // namespace imitate
