/*
 * Loads one track file for a conversion. loadTrack reads the whole file into a buffer held by the
 * block list, counts its fixed-size records as frames, finds the peak amplitude and reads the
 * trailer. It then checks the trailer's sounding unit and stagger against the settings. Only after
 * those checks does it scale the amplitudes in place and pitch-sort when allowed. Last, it copies
 * every pair into the two tables, so the tables match the final bytes.
 */
#include "generator/track_loader.h"

#include <algorithm>

#include "generator/messages.h"
#include "generator/pitch_sort.h"
#include "track/track_format.h"
#include "track/whole_file.h"

namespace generator {
namespace {

// Starts at 1, so a track whose amplitudes are all 0 or negative still gives scaleAmplitudes a
// divisor above zero.
std::int32_t findPeakAmplitude(const unsigned char* records, std::int32_t frameCount) {
  std::int32_t peak = 1;
  for (std::int32_t frame = 0; frame < frameCount; ++frame)
    for (int pair = 0; pair < track::kPairsPerRecord; ++pair)
      peak =
          std::max(peak, track::readPair(records, static_cast<std::size_t>(frame), pair).amplitude);
  return peak;
}

// a * 65,535 / peak, truncated. Only a damaged track holds negative
// amplitudes; they become 0, as silent as they are meant to be, instead of
// values far outside 32 bits.
void scaleAmplitudes(unsigned char* records, std::int32_t frameCount, std::int32_t peak) {
  for (std::int32_t frame = 0; frame < frameCount; ++frame) {
    for (int pair = 0; pair < track::kPairsPerRecord; ++pair) {
      unsigned char* at = records + track::pairOffset(static_cast<std::size_t>(frame), pair);
      const std::int32_t amplitude = track::loadInt32(at);
      // Computed in double because amplitude times 65,535 overflows 32 bits above about 32,768.
      // Example: 300 with peak 600 gives 32,767.5, stored as 32,767.
      const double scaled = double(amplitude) * kFullScale / peak;
      track::storeInt32(at, amplitude < 0 ? 0 : static_cast<std::int32_t>(scaled));
    }
  }
}

void fillTables(LoadedTrack& loaded) {
  const auto cells = static_cast<std::size_t>(loaded.frameCount) * track::kPairsPerRecord;
  loaded.amplitudeTable.assign(cells, 0.0);
  loaded.frequencyTable.assign(cells, 0.0);
  std::size_t cell = 0;
  for (std::int32_t frame = 0; frame < loaded.frameCount; ++frame) {
    for (int pair = 0; pair < track::kPairsPerRecord; ++pair, ++cell) {
      const track::VoicePair value =
          track::readPair(loaded.records, static_cast<std::size_t>(frame), pair);
      loaded.amplitudeTable[cell] = value.amplitude;
      // frequencyTenths holds tenths of a hertz, so 4,400 becomes 440.0.
      loaded.frequencyTable[cell] = value.frequencyTenths / 10.0;
    }
  }
}

}  // namespace

StepResult loadTrack(track::BlockList& blocks, const std::string& trackPath,
                     std::int32_t selectedUnit, GenerationSettings& settings, LoadedTrack& loaded) {
  // Reset first, so a refused file leaves no pointer or tables from an earlier load.
  loaded = LoadedTrack{};
  track::FileBuffer file;
  std::string error = track::readWholeFile(blocks, trackPath, track::kStandardSlack, file);
  if (!error.empty()) return {ConversionOutcome::failed, error};

  // Integer division drops bytes short of a whole record, and a file shorter than one record gives
  // 0.
  const std::uint32_t records = file.length / track::kRecordBytes;
  if (records == 0) return {ConversionOutcome::failed, kNoData};
  if (records > static_cast<std::uint32_t>(kMaxFrames))
    return {ConversionOutcome::failed, kDataTooLarge};
  // Borrowed, not owned: the bytes live in the buffer kept in blocks.
  loaded.records = file.data;
  loaded.frameCount = static_cast<std::int32_t>(records);
  loaded.peakAmplitude = findPeakAmplitude(loaded.records, loaded.frameCount);

  const track::TrackTrailer trailer = track::readTrailer(loaded.records, records);
  // 1 - staggerOff on unsigned: a damaged trailer wraps instead of overflowing.
  loaded.stagger = static_cast<std::int32_t>(1u - static_cast<std::uint32_t>(trailer.staggerOff));
  settings.soundingUnit = selectedUnit;
  // A stored unit of 0 accepts any selection, and any other stored unit must equal it exactly.
  if (trailer.storedUnit != settings.soundingUnit && trailer.storedUnit != 0)
    return {ConversionOutcome::failed, unitMismatchMessage(trailer.storedUnit)};
  // At 1/60 the trailer's stagger is ignored, so such a track is never refused below and may be
  // pitch-sorted.
  if (settings.soundingUnit == 60) loaded.stagger = 0;
  // Only stagger 1 is refused. Returning here leaves the records unscaled and the tables empty.
  if (loaded.stagger == 1 && settings.pitchSort == 1)
    return {ConversionOutcome::staggeredPitchSort, kPitchSortWithStagger};

  scaleAmplitudes(loaded.records, loaded.frameCount, loaded.peakAmplitude);
  // Every amplitude is now relative to full scale, whatever the file's own peak was.
  loaded.peakAmplitude = kFullScale;
  if (loaded.stagger == 0 && settings.pitchSort == 1)
    pitchSort(loaded.records, loaded.frameCount, settings.channelCount);
  fillTables(loaded);
  return {};
}

}  // namespace generator
