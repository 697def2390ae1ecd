#include "studio/generation.h"

#include <fstream>
#include <iterator>

#include "generator/conversion.h"
#include "generator/messages.h"

namespace studio {

Generation generateMml(const StudioSettings& settings, const std::string& trackPath,
                       int trackUnit) {
  generator::KeptMessage message;
  generator::Generator generator(message);
  generator.runConversion(generationControls(settings, trackPath, trackUnit));
  Generation result;
  result.message = message.text();
  if (result.message != generator::kFinished) return result;
  std::ifstream in(generator.lastOutputPath(), std::ios::binary);
  result.mml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  result.ok = static_cast<bool>(in) || in.eof();
  if (!result.ok) result.message = generator.lastOutputPath() + ": cannot be read";
  result.played = generator.lastPlayedTrack();
  return result;
}

}  // namespace studio
