/*
 * Runs one generator conversion of a track file, keeping its messages in a sink. The outcome
 * becomes a FileOutcome, or on success the generator is handed to a follow-up step.
 */
#include "steps/mml_step.h"

#include "generator/conversion.h"

namespace steps {

FileOutcome convertTrack(generator::GenerationControls controls, const std::string& trackPath,
                         const AfterConversion& after) {
  controls.pathText = trackPath;
  generator::KeptMessage sink;
  generator::Generator generator(sink);
  const generator::ConversionOutcome outcome = generator.runConversion(controls);
  const bool succeeded = outcome == generator::ConversionOutcome::finished;
  // A follow-up's outcome replaces the conversion's own message entirely, including its success
  // flag.
  if (succeeded && after) return after(generator);
  FileOutcome result{succeeded, sink.text(), {}, {}};
  // Only this refusal has a known way round, so only it gets an advice line.
  if (outcome == generator::ConversionOutcome::staggeredPitchSort)
    result.advice =
        "The track was analysed with stagger: convert it with --no-pitch-sort, or analyse the "
        "sound again with tonalyx-cli --no-stagger, or with --unit 60 (at 1/60 s a staggered "
        "track can be pitch-sorted).";
  return result;
}

}  // namespace steps
