/*
 * Decodes a track file's fixed-size frame records into drawable points for each voice. The frame
 * count comes from the byte size, and the trailer supplies the frame rate and whether stagger is
 * on. Each point is timed at the middle of its frame on its voice's own staggered grid.
 * readVoiceTracks loads the whole file and then decodes it. loudnessShare maps an amplitude
 * against the peak onto 0 to 1 over 50 dB.
 */
#include "view/voice_tracks.h"

#include <algorithm>
#include <cmath>

#include "analyser/analysis_settings.h"
#include "analyser/decomposition.h"
#include "track/block_list.h"
#include "track/track_format.h"
#include "track/whole_file.h"

namespace view {
namespace {

constexpr char kNoFrames[] = "the track file holds no frames";
constexpr char kTooLong[] = "the track file is longer than any analysis writes";
constexpr char kBadUnit[] = "the track file names no frame length of 15, 20, 30 or 60 per second";
// The analyser writes at most ten minutes at 1/60 s.
constexpr std::size_t kMaxFrames = 36'001;
// An amplitude this many dB or more below the peak has a loudness share of 0.
constexpr double kNegligibleDb = 50;

analyser::AnalysisSettings settingsOf(std::int32_t unit, bool staggered) {
  analyser::AnalysisSettings settings;
  settings.soundingUnit = unit;
  // Every accepted unit divides 44,100 exactly: 15 gives 2,940 samples per frame, and 60 gives
  // 735.
  settings.samplesPerFrame = kSampleRateOfTracks / unit;
  settings.stagger = staggered ? 1 : 0;
  return settings;
}

}  // namespace

std::string decodeVoiceTracks(const unsigned char* bytes, std::size_t size, VoiceTracks& tracks) {
  // Trailing bytes too few for a whole record are ignored.
  const std::size_t frames = size / track::kRecordBytes;
  if (frames == 0) return kNoFrames;
  if (frames > kMaxFrames) return kTooLong;
  const track::TrackTrailer trailer = track::readTrailer(bytes, frames);
  // A stored unit of 0 means the track does not say, so it is taken as 15.
  const std::int32_t unit = trailer.storedUnit == 0 ? 15 : trailer.storedUnit;
  if (unit != 15 && unit != 20 && unit != 30 && unit != 60) return kBadUnit;

  // The output is reset only after every check has passed, so any error leaves the caller's tracks
  // untouched.
  tracks = VoiceTracks{};
  tracks.unit = unit;
  tracks.staggered = trailer.staggerOff == 0;
  tracks.frames = static_cast<std::int32_t>(frames);
  const analyser::AnalysisSettings settings = settingsOf(unit, tracks.staggered);
  for (int v = 0; v < kVoices; ++v) {
    auto& points = tracks.voices[static_cast<std::size_t>(v)];
    points.reserve(frames);
    // At 15 per second, frame 0 sits 1,470 samples in (1/30 s) plus this voice's stagger offset.
    const double offset = analyser::staggerOffset(settings, v) + settings.samplesPerFrame / 2.0;
    for (std::size_t m = 0; m < frames; ++m) {
      const track::VoicePair pair = track::readPair(bytes, m, v);
      const double start = static_cast<double>(m) * settings.samplesPerFrame;
      points.push_back({(start + offset) / kSampleRateOfTracks, pair.frequencyTenths / 10.0,
                        std::max(pair.amplitude, 0)});
      tracks.peakAmplitude = std::max(tracks.peakAmplitude, pair.amplitude);
    }
  }
  return {};
}

std::string readVoiceTracks(const std::string& path, VoiceTracks& tracks) {
  track::BlockList blocks;
  track::FileBuffer file;
  std::string error = track::readWholeFile(blocks, path, track::kStandardSlack, file);
  if (error.empty()) error = decodeVoiceTracks(file.data, file.length, tracks);
  blocks.allocBlock(0);
  return error;
}

double loudnessShare(std::int32_t amplitude, std::int32_t peak) {
  if (amplitude <= 0 || peak <= 0) return 0;
  // An amplitude at half the peak is about −6 dB, giving 1 − 6/50 ≈ 0.88. Anything above the peak
  // clamps to 1.
  const double db = 20 * std::log10(static_cast<double>(amplitude) / peak);
  return std::clamp(1 + db / kNegligibleDb, 0.0, 1.0);
}

}  // namespace view
