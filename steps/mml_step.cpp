#include "steps/mml_step.h"

#include "generator/conversion.h"
#include "generator/messages.h"

namespace steps {

FileOutcome convertTrack(generator::GenerationControls controls, const std::string& trackPath,
                         const AfterConversion& after) {
  controls.pathText = trackPath;
  generator::KeptMessage sink;
  generator::Generator generator(sink);
  generator.runConversion(controls);
  const bool succeeded = sink.text() == generator::kFinished;
  if (succeeded && after) return after(generator);
  return {succeeded, sink.text(), {}, {}};
}

std::string conversionAdvice(const std::string& message) {
  if (message != generator::kPitchSortWithStagger) return {};
  return "The track was analysed with stagger: convert it with --no-pitch-sort, or analyse the "
         "sound again with tonalyx-cli --no-stagger, or with --unit 60 (at 1/60 s a staggered "
         "track can be pitch-sorted).";
}

}  // namespace steps
