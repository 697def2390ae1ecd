/*
 * Runs one conversion for the window and keeps what it leaves behind. runConversion reads the
 * controls into the kept settings and stops with an exclamation message on a refusal. Otherwise
 * State::convert loads the track, quantises it into an event grid, writes the MML text and, on
 * success, keeps the grid as the played track. Exactly one message reaches the sink per call. The
 * settings, the last output path and the played track stay in State from one call to the next.
 */
#include "generator/conversion.h"

#include <utility>

#include "generator/messages.h"
#include "generator/mml_writer.h"
#include "generator/quantiser.h"
#include "generator/track_loader.h"
#include "track/block_list.h"

namespace generator {

struct Generator::State {
  explicit State(MessageSink& messageSink) : sink(messageSink) {}

  // Loading, quantisation and writing; the conversion's error, if any.
  StepResult convert(const std::string& trackPath, std::int32_t selectedUnit,
                     std::string& mmlPath) {
    track::BlockList blocks;
    LoadedTrack loaded;
    StepResult result = loadTrack(blocks, trackPath, selectedUnit, settings, loaded);
    if (result.ok()) {
      EventGrid grid;
      quantiseTrack(settings, loaded, grid);
      result.message = writeMml(settings, loaded, grid, trackPath, mmlPath);
      // writeMml reports failure only as text, so the outcome is set from whether that text is
      // empty.
      if (!result.message.empty()) result.outcome = ConversionOutcome::failed;
      // The grid is moved only after the file is written, so a failed load or write leaves the
      // previous played track in place.
      if (result.ok()) keepPlayedTrack(std::move(grid), loaded);
    }
    blocks.allocBlock(0);
    return result;
  }

  void keepPlayedTrack(EventGrid&& grid, const LoadedTrack& loaded) {
    played.grid = std::move(grid);
    played.settings = settings;
    played.frameCount = loaded.frameCount;
    played.staggered = loaded.stagger != 0;
  }

  MessageSink& sink;
  // Kept from one conversion to the next, as the window reads them when it opens.
  GenerationSettings settings;
  std::string lastOutputPath;
  PlayedTrack played;
};

Generator::Generator(MessageSink& sink) : state_(std::make_unique<State>(sink)) {}

Generator::~Generator() = default;

ConversionOutcome Generator::runConversion(const GenerationControls& controls) {
  std::string trackPath;
  // Writes straight into the kept settings, so a refused read can still leave the fields read
  // before the refusal changed.
  const SettingsRefusal refusal = readGenerationSettings(controls, state_->settings, trackPath);
  if (refusal.refused()) {
    state_->sink.showMessage(refusal.message, true);
    return ConversionOutcome::refused;
  }
  std::string mmlPath;
  StepResult result = state_->convert(trackPath, selectedSoundingUnit(controls), mmlPath);
  if (result.ok()) {
    state_->lastOutputPath = mmlPath;
    result.message = kFinished;
  }
  state_->sink.showMessage(result.message, false);
  return result.outcome;
}

std::int32_t Generator::tempo() const {
  return state_->settings.tempo;
}
std::int32_t Generator::volumePercent() const {
  return state_->settings.volumePercent;
}
std::int32_t Generator::compensation() const {
  return state_->settings.compensation;
}
const std::string& Generator::lastOutputPath() const {
  return state_->lastOutputPath;
}

const PlayedTrack& Generator::lastPlayedTrack() const {
  return state_->played;
}

}  // namespace generator
