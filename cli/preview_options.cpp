/*
 * Declares the preview options, the WAV one under a name each tool chooses, and moves any given
 * preview options from a parsed list into steps::PreviewOptions. takePreviewOptions keeps the
 * other pairs, in order, for the caller, and returns at the first bad channel letters.
 * previewManual gives their help text.
 */
#include "cli/preview_options.h"

#include <algorithm>

#include "player/mixer.h"

namespace cli {

std::vector<OptionSpec> previewOptionSpecs(const std::string& wavOption, bool withWaves) {
  // The WAV and VGM options take an optional value, so their paths are empty when given bare;
  // --waves exists only when withWaves is set.
  std::vector<OptionSpec> specs = {{wavOption, false, 0, true},
                                   {"vgm", false, 0, true},
                                   {"stems", false},
                                   {"mute", true},
                                   {"solo", true},
                                   {"compare", true}};
  if (withWaves) specs.push_back({"waves", true});
  return specs;
}

std::vector<OptionSpec> withPreviewOptions(std::vector<OptionSpec> specs,
                                           const std::string& wavOption, bool withWaves) {
  // The preview specs go after the caller's own.
  for (const OptionSpec& spec : previewOptionSpecs(wavOption, withWaves)) specs.push_back(spec);
  return specs;
}

std::string takePreviewOptions(std::vector<std::pair<std::string, std::string>>& options,
                               const std::string& wavOption, steps::PreviewOptions& preview) {
  std::vector<std::pair<std::string, std::string>> others;
  for (const auto& [name, value] : options) {
    std::string problem;
    // False means the pair is not a preview option and is kept for the caller; true with a problem
    // stops at once, leaving `options` unchanged.
    if (!applyPreviewOption(name, value, wavOption, preview, problem))
      others.emplace_back(name, value);
    else if (!problem.empty())
      return problem;
  }
  options = std::move(others);
  return {};
}

bool applyPreviewOption(const std::string& name, const std::string& value,
                        const std::string& wavOption, steps::PreviewOptions& options,
                        std::string& problem) {
  if (name == wavOption) {
    options.wav = true;
    options.wavPath = value;
  } else if (name == "vgm") {
    options.vgm = true;
    options.vgmPath = value;
  } else if (name == "stems") {
    options.stems = true;
  } else if (name == "mute" || name == "solo") {
    player::ChannelSet ignored{};
    // Letters are only checked here, and the parsed set is thrown away; they are kept as text, so
    // a second --mute adds its letters to the first.
    problem = player::readChannelLetters(value, ignored);
    // An empty value replaces whatever readChannelLetters said, giving "invalid value '' for
    // --mute: --mute needs channel letters".
    if (value.empty()) problem = "--" + name + " needs channel letters";
    if (!problem.empty()) problem = "invalid value '" + value + "' for --" + name + ": " + problem;
    (name == "mute" ? options.mute : options.solo) += value;
  } else if (name == "compare") {
    options.comparePath = value;
  } else if (name == "waves") {
    options.wavesPath = value;
  } else {
    return false;
  }
  return true;
}

std::string previewManual(const std::string& wavOption) {
  const std::string wav = "--" + wavOption + "[=FILE]";
  // Pads the option to column 24, where the continuation lines start: "--wav[=FILE]" is 12
  // characters, so 10 spaces follow; names of 20 characters or more get 2.
  return "  " + wav + std::string(22 - std::min<std::size_t>(20, wav.size()), ' ') +
         "write the chip preview as a 44,100 Hz WAV file (default:\n"
         "                        song.preview.wav beside song.txt)\n"
         "  --vgm[=FILE]          write the register log as VGM 1.71 (default: song.vgm)\n"
         "  --stems               write each channel alone as song.preview.chX.wav, X\n"
         "                        its letter; the stems add up to the preview\n"
         "  --mute LETTERS        leave out these channels (letters 1-9, a-d)\n"
         "  --solo LETTERS        play only these channels\n"
         "  --compare SOUNDFILE   print how close the preview sounds to SOUNDFILE (a\n"
         "                        44,100 Hz 16-bit WAV): 1 is identical, white noise\n"
         "                        scores about 0\n";
}

}  // namespace cli
