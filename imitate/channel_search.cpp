#include "imitate/channel_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <thread>

#include "imitate/frame_cost.h"
#include "imitate/pitch_candidates.h"

namespace imitate {
namespace {

constexpr int kPitchesPerFrame = 6;
constexpr int kFullScores = 6;
constexpr int kBeamWidth = 8;
// Change costs, in the score's units (dB squared summed over the bands): a
// change must buy this much closeness to be taken.
constexpr float kChangeCost = 4.0f * player::kBandCount;
constexpr float kVolumeChangeCost = 1.0f * player::kBandCount;
constexpr float kReleaseCost = 0.5f * player::kBandCount;
// A note lasts at least this many sixtieths before it changes or stops: the
// recording's window straddles every change, and without this the search
// fills the straddling frames with short notes that are heard as clicks.
constexpr int kShortestNote = 4;

struct Candidate {
  std::int16_t pitch = -1;
  std::uint8_t program = 0;
  std::uint8_t volume = 0;
  float cost = 0;
};

struct FrameCandidates {
  float restCost = 0;
  std::vector<Candidate> list;
};

struct Entry {
  ChannelChoice choice;
  float total = 0;
  int previous = -1;  // index in the previous frame's beam
};

// The age at which a note's spectrum is read: the middle of the frame.
int readingAge(int age, int sixtiethsPerFrame) {
  return age + sixtiethsPerFrame / 2;
}

const float* spectrumOf(const ChipTables& tables, const ChannelChoice& c, int sixtiethsPerFrame,
                        BandPowers& scratch) {
  return tables.spectrum(c.program, c.pitch, readingAge(c.age, sixtiethsPerFrame), scratch);
}

// The volume whose power is nearest, in dB, to `scale`.
int nearestVolume(const ChipTables& tables, double scale) {
  int best = 15;
  double bestDistance = std::numeric_limits<double>::max();
  for (int v = tables.lowestVolume(); v <= 15; ++v) {
    const double power = tables.volumePower(v);
    if (power <= 0) continue;
    const double distance = std::abs(std::log(power) - std::log(std::max(scale, 1e-12)));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = v;
    }
  }
  return best;
}

// Steps from the estimated volume up or down while the cost falls: every
// volume step is reachable, and only those near the best are scored.
Candidate bestVolume(const FrameTarget& target, const float* base, const float* spectrum,
                     const ChipTables& tables, Candidate c) {
  const auto costAt = [&](int v) {
    return target.cost(base, spectrum, static_cast<float>(tables.volumePower(v)));
  };
  c.cost = costAt(c.volume);
  for (int direction : {1, -1}) {
    for (int v = c.volume + direction; v >= tables.lowestVolume() && v <= 15; v += direction) {
      const float cost = costAt(v);
      if (cost >= c.cost) break;
      c.cost = cost;
      c.volume = static_cast<std::uint8_t>(v);
    }
  }
  return c;
}

FrameCandidates frameCandidates(const ChannelSearch& search, int frame, const float* base) {
  const RecordingFrames& recording = search.recording;
  const ChipTables& tables = search.tables;
  const float* power = recording.at(frame);
  const FrameTarget target(power);
  FrameCandidates result;
  result.restCost = target.cost(base);
  if (search.silent[frame]) return result;
  // A quick first choice: how well each note's shape alone matches what the
  // channels chosen so far leave unexplained (no logarithms: the shapes are
  // tabulated), then the full score, with the volume, for the best few.
  BandPowers left;
  for (int b = 0; b < player::kBandCount; ++b)
    left[b] = std::max(power[b] - base[b], 1e-3f * power[b]);
  const FrameTarget unexplained(left.data());
  struct Quick {
    int pitch, program;
    float correlation;
  };
  std::vector<Quick> quick;
  for (int p : candidatePitches(power, base, kPitchesPerFrame))
    for (int i : search.programs) {
      const ChipTables::Shape shape = tables.shape(i, p);
      quick.push_back({p, i, unexplained.correlation(shape.db, shape.sum, shape.spread)});
    }
  const std::size_t kept = std::min<std::size_t>(quick.size(), kFullScores);
  std::partial_sort(quick.begin(), quick.begin() + kept, quick.end(),
                    [](const Quick& a, const Quick& b) { return a.correlation > b.correlation; });
  BandPowers scratch;
  for (std::size_t k = 0; k < kept; ++k) {
    const float* s = tables.spectrum(quick[k].program, quick[k].pitch,
                                     readingAge(0, recording.sixtiethsPerFrame), scratch);
    // Least squares in power over the bands: the scale that best fits what
    // is left unexplained, as the volume to step from.
    double sr = 0, ss = 0;
    for (int b = 0; b < player::kBandCount; ++b) {
      sr += double(s[b]) * left[b];
      ss += double(s[b]) * s[b];
    }
    if (ss <= 0) continue;
    Candidate c;
    c.pitch = static_cast<std::int16_t>(quick[k].pitch);
    c.program = static_cast<std::uint8_t>(quick[k].program);
    c.volume = static_cast<std::uint8_t>(nearestVolume(tables, sr / ss));
    result.list.push_back(bestVolume(target, base, s, tables, c));
  }
  std::sort(result.list.begin(), result.list.end(),
            [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
  return result;
}

// Frame by frame candidates on several threads; false when stopped.
bool allCandidates(const ChannelSearch& search, const std::vector<float>& base,
                   const SearchProgress& progress, std::vector<FrameCandidates>& frames) {
  const int count = search.recording.frames;
  frames.assign(static_cast<std::size_t>(count), {});
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  const auto work = [&](bool reporting) {
    constexpr int kChunk = 32;
    for (int first = next.fetch_add(kChunk); first < count && !stop;
         first = next.fetch_add(kChunk)) {
      for (int f = first; f < std::min(count, first + kChunk); ++f)
        frames[f] = frameCandidates(search, f,
                                    base.data() + static_cast<std::size_t>(f) * player::kBandCount);
      if (reporting && progress && !progress(0.9 * std::min(count, first + kChunk) / count))
        stop = true;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, search.threads); ++t) pool.emplace_back(work, false);
  work(true);
  for (std::thread& t : pool) t.join();
  return !stop;
}

// Whether a note that has sounded since `age` may end after this frame.
bool mayChange(const ChannelChoice& c, int sixtiethsPerFrame) {
  return c.age + sixtiethsPerFrame >= kShortestNote;
}

bool sameNote(const ChannelChoice& a, const ChannelChoice& b) {
  return a.pitch == b.pitch && a.program == b.program;
}

// Keeps the best entry of each choice, then the best kBeamWidth. On FM a
// note's age is part of what it sounds like; on the others it is not.
void prune(std::vector<Entry>& beam, bool fm) {
  std::sort(beam.begin(), beam.end(),
            [](const Entry& a, const Entry& b) { return a.total < b.total; });
  std::vector<Entry> kept;
  for (const Entry& e : beam) {
    const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Entry& k) {
      return sameNote(k.choice, e.choice) && k.choice.volume == e.choice.volume &&
             (!fm || k.choice.age == e.choice.age);
    });
    if (!seen) kept.push_back(e);
    if (static_cast<int>(kept.size()) == kBeamWidth) break;
  }
  beam.swap(kept);
}

}  // namespace

ChannelPath searchChannel(const ChannelSearch& search, const std::vector<float>& base,
                          const SearchProgress& progress) {
  std::vector<FrameCandidates> candidates;
  if (!allCandidates(search, base, progress, candidates)) return {};
  const RecordingFrames& recording = search.recording;
  const int u = recording.sixtiethsPerFrame;
  const bool fm = search.tables.chip() == player::Chip::fm;
  std::vector<std::vector<Entry>> beams(static_cast<std::size_t>(recording.frames));
  std::vector<Entry> previous = {Entry{}};
  BandPowers scratch;
  for (int f = 0; f < recording.frames; ++f) {
    const float* frameBase = base.data() + static_cast<std::size_t>(f) * player::kBandCount;
    const FrameTarget target(recording.at(f));
    const FrameCandidates& frame = candidates[f];
    std::vector<Entry>& beam = beams[f];
    // Held: rests stay rests, notes go on at their age.
    for (int k = 0; k < static_cast<int>(previous.size()); ++k) {
      const Entry& e = previous[k];
      Entry held{e.choice, e.total, k};
      if (e.choice.pitch < 0) {
        held.total += frame.restCost;
      } else {
        if (search.silent[f]) continue;
        held.choice.age += u;
        held.total += target.cost(frameBase, spectrumOf(search.tables, held.choice, u, scratch),
                                  static_cast<float>(search.tables.volumePower(e.choice.volume)));
      }
      beam.push_back(held);
    }
    // A rest after a note.
    {
      Entry rest;
      rest.total = std::numeric_limits<float>::max();
      for (int k = 0; k < static_cast<int>(previous.size()); ++k)
        if (previous[k].choice.pitch >= 0 &&
            (mayChange(previous[k].choice, u) || search.silent[f]) &&
            previous[k].total + kReleaseCost < rest.total) {
          rest.total = previous[k].total + kReleaseCost;
          rest.previous = k;
        }
      if (rest.previous >= 0) {
        rest.total += frame.restCost;
        beam.push_back(rest);
      }
    }
    // New notes, each from its cheapest way in.
    for (const Candidate& c : frame.list) {
      Entry entry;
      entry.choice = {c.pitch, c.program, c.volume, 0};
      entry.total = std::numeric_limits<float>::max();
      for (int k = 0; k < static_cast<int>(previous.size()); ++k) {
        const ChannelChoice& from = previous[k].choice;
        float change = kChangeCost;
        if (!fm && from.pitch >= 0 && sameNote(from, entry.choice)) {
          if (from.volume == c.volume) continue;  // that is the held note
          change = kVolumeChangeCost;
        } else if (from.pitch >= 0 && !mayChange(from, u)) {
          continue;
        }
        if (previous[k].total + change < entry.total) {
          entry.total = previous[k].total + change;
          entry.previous = k;
        }
      }
      if (entry.previous < 0) continue;
      entry.total += c.cost;
      beam.push_back(entry);
    }
    prune(beam, fm);
    previous = beam;
    if (progress && f % 1024 == 0 && !progress(0.9 + 0.1 * f / recording.frames)) return {};
  }
  ChannelPath path(static_cast<std::size_t>(recording.frames));
  int k = 0;  // the beams are sorted: the best path ends at entry 0
  for (int f = recording.frames - 1; f >= 0; --f) {
    const Entry& e = beams[f][k];
    path[f] = e.choice;
    k = e.previous;
  }
  return path;
}

void addPath(const ChannelPath& path, const ChipTables& tables, int sixtiethsPerFrame, float sign,
             std::vector<float>& base) {
  BandPowers scratch;
  for (std::size_t f = 0; f < path.size(); ++f) {
    if (path[f].pitch < 0) continue;
    const float* s = spectrumOf(tables, path[f], sixtiethsPerFrame, scratch);
    const float scale = sign * static_cast<float>(tables.volumePower(path[f].volume));
    float* out = base.data() + f * player::kBandCount;
    for (int b = 0; b < player::kBandCount; ++b) out[b] = std::max(0.0f, out[b] + scale * s[b]);
  }
}

double totalCost(const RecordingFrames& recording, const std::vector<float>& base) {
  double sum = 0;
  for (int f = 0; f < recording.frames; ++f)
    sum += FrameTarget(recording.at(f)).cost(base.data() + std::size_t(f) * player::kBandCount);
  return sum;
}

}  // namespace imitate

namespace imitate {
namespace {

// The window's reach, in frames either side.
constexpr int kReach = 3;
using WindowShares = std::array<float, 2 * kReach + 1>;

// The share of a frame's window power (the Hann taper squared) that falls in
// each frame around it, offsets -kReach..kReach: the window at a frame hears
// its neighbours too.
WindowShares windowShares(int sixtiethsPerFrame) {
  constexpr int kHop = player::kSamplesPerSixtieth;
  const int frameSamples = sixtiethsPerFrame * kHop;
  std::array<double, 2 * kReach + 1> shares{};
  for (int k = 0; k < sixtiethsPerFrame; ++k) {
    const int centre = k * kHop + kHop / 2;  // from the frame's first sample
    for (int n = 0; n < player::kBandWindow; ++n) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / player::kBandWindow);
      const int at = centre - player::kBandWindow / 2 + n;
      const int offset = (at >= 0 ? at : at - frameSamples + 1) / frameSamples;
      if (offset >= -kReach && offset <= kReach) shares[offset + kReach] += w * w;
    }
  }
  double total = 0;
  for (double x : shares) total += x;
  WindowShares result;
  for (std::size_t i = 0; i < shares.size(); ++i) result[i] = static_cast<float>(shares[i] / total);
  return result;
}

// Adds (sign 1) or removes (sign -1) frames [first, last) of the path to
// `heard`, each spread over the frames its window reaches.
void addHeard(const ChannelPath& path, int first, int last, const ChipTables& tables,
              int sixtiethsPerFrame, const WindowShares& shares, float sign,
              std::vector<float>& heard) {
  const int frames = static_cast<int>(path.size());
  BandPowers scratch;
  for (int f = first; f < last; ++f) {
    if (path[f].pitch < 0) continue;
    const float* s = spectrumOf(tables, path[f], sixtiethsPerFrame, scratch);
    const float scale = sign * static_cast<float>(tables.volumePower(path[f].volume));
    for (int d = -kReach; d <= kReach; ++d) {
      if (f + d < 0 || f + d >= frames || shares[d + kReach] <= 0) continue;
      float* out = heard.data() + std::size_t(f + d) * player::kBandCount;
      for (int b = 0; b < player::kBandCount; ++b)
        out[b] = std::max(0.0f, out[b] + scale * shares[d + kReach] * s[b]);
    }
  }
}

// A note this many times quieter (16 dB) than both notes of another
// channel's change beside it imitates that change's splatter.
constexpr double kSplatterPower = 40.0;

// Whether frames [first, last) of channel c are a short note far quieter
// than a clean change of another channel (a note held on either side for as
// long as the window reaches) within the window's reach.
bool echoesAChange(const std::vector<ChannelPath>& paths, std::size_t c, int first, int last,
                   const ChipTables& tables) {
  const int frames = static_cast<int>(paths[c].size());
  if (last - first > 2 * kReach) return false;
  double loudest = 0;
  for (int f = first; f < last; ++f)
    loudest = std::max(loudest, tables.volumePower(paths[c][f].volume));
  for (std::size_t o = 0; o < paths.size(); ++o) {
    if (o == c) continue;
    const ChannelPath& other = paths[o];
    for (int t = std::max(kReach, first - kReach); t <= std::min(frames - kReach, last + kReach);
         ++t) {
      if (other[t].pitch == other[t - 1].pitch || other[t].pitch < 0 || other[t - 1].pitch < 0)
        continue;
      if (loudest * kSplatterPower >=
          std::min(tables.volumePower(other[t].volume), tables.volumePower(other[t - 1].volume)))
        continue;
      bool held = true;
      for (int k = 1; held && k < kReach; ++k)
        held = other[t - 1 - k].pitch == other[t - 1].pitch && other[t + k].pitch == other[t].pitch;
      if (held) return true;
    }
  }
  return false;
}

}  // namespace

void dropUnheardNotes(const RecordingFrames& recording, const ChipTables& tables, float worth,
                      std::vector<ChannelPath>& paths) {
  constexpr std::size_t kBands = player::kBandCount;
  const int u = recording.sixtiethsPerFrame;
  const int frames = recording.frames;
  const WindowShares shares = windowShares(u);
  std::vector<float> heard(recording.power.size(), 0.0f);
  for (const ChannelPath& path : paths)
    addHeard(path, 0, static_cast<int>(path.size()), tables, u, shares, 1.0f, heard);
  std::vector<FrameTarget> targets;
  targets.reserve(static_cast<std::size_t>(frames));
  std::vector<float> costs(static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    targets.emplace_back(recording.at(f));
    costs[f] = targets[f].cost(heard.data() + f * kBands);
  }
  std::vector<float> saved, trial;
  for (std::size_t c = paths.size(); c-- > 1;) {
    ChannelPath& path = paths[c];
    for (int first = 0, last; first < frames; first = last) {
      for (last = first + 1; last < frames && path[last].pitch == path[first].pitch &&
                             path[last].program == path[first].program;
           ++last) {
      }
      if (path[first].pitch < 0) continue;
      const int from = std::max(0, first - kReach), to = std::min(frames, last + kReach);
      saved.assign(heard.begin() + from * kBands, heard.begin() + to * kBands);
      addHeard(path, first, last, tables, u, shares, -1.0f, heard);
      double kept = 0, dropped = 0;
      trial.resize(static_cast<std::size_t>(to - from));
      for (int f = from; f < to; ++f) {
        kept += costs[f];
        trial[f - from] = targets[f].cost(heard.data() + f * kBands);
        dropped += trial[f - from];
      }
      if (dropped < kept + worth || echoesAChange(paths, c, first, last, tables)) {
        std::fill(path.begin() + first, path.begin() + last, ChannelChoice{});
        std::copy(trial.begin(), trial.end(), costs.begin() + from);
      } else {
        std::copy(saved.begin(), saved.end(), heard.begin() + from * kBands);
      }
    }
  }
}

}  // namespace imitate
