// scorvane-render: renders MML text files, written by scorvane-cli or the
// window or edited by hand, to a chip preview WAV and a VGM register log.

#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/preview_options.h"
#include "generator/settings.h"
#include "steps/preview_step.h"

namespace {

// Printed on every usage error after the problem, and at the head of --help.
constexpr char kUsage[] =
    "Usage: scorvane-render [--tempo TEXT] [--compensation TEXT] [--wav[=FILE]] [--vgm[=FILE]]\n"
    "                       [--stems] [--mute LETTERS] [--solo LETTERS] [--waves FILE]\n"
    "                       [--compare SOUNDFILE] [--quiet] TEXTFILE...\n";

// The help is kManualHead, then the preview options' manual under the name "wav", then
// kManualTail.
constexpr char kManualHead[] =
    "Renders MML text for the PSG, SCC and FM chips to sound, as the chips would\n"
    "play it sixty times a second: a 44,100 Hz 16-bit mono WAV file beside each\n"
    "text (song.txt gives song.preview.wav), and on request a VGM 1.71 register\n"
    "log that chip-music players play. Without --wav or --vgm the WAV is written.\n"
    "\n"
    "Options:\n"
    "  --tempo TEXT          the tempo the text was written for, 75..320 (default\n"
    "                        120); a fine tempo such as 150/151000 means 150\n"
    "  --compensation TEXT   the sounding compensation it was written with, 0..191\n"
    "                        (default 0)\n";

constexpr char kManualTail[] =
    "  --waves FILE          SCC waveforms: 32 values from -128 to 127 a line, the\n"
    "                        first line waveform 0; other numbers play a sine\n"
    "  -q, --quiet           print nothing but problems and --compare figures\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Examples:\n"
    "  scorvane-render song.txt\n"
    "  scorvane-render --tempo 150 --vgm --stems song.txt\n"
    "  scorvane-render --solo 9 --wav=lead.wav song.txt\n"
    "  scorvane-render --compare voice.wav voice.txt\n"
    "\n"
    "A text that cannot be read gets one line naming the place, such as\n"
    "song.txt:12:7: unknown command 'X', and nothing is written for it.\n"
    "Exit status: 0 when every text was rendered, 1 when one was not, 2 for a\n"
    "malformed command line.\n";

// Usage errors exit with 2, unlike out-of-range settings, which exit with 1.
int usageError(const std::string& problem) {
  std::cerr << "scorvane-render: " << problem << '\n'
            << kUsage << "Try 'scorvane-render --help' for more information.\n";
  return 2;
}

// A setting as scorvane-cli reads it: the leading number, then the range.
bool readSetting(const std::string& text, int low, int high, int& into) {
  // Only the leading number counts, so "150/151000" reads as 150 and "abc" as 0, which then fails
  // the range check.
  into = generator::readLeadingNumber(text);
  return into >= low && into <= high;
}

}  // namespace

int main(int argc, char** argv) {
  // The preview options are named "wav" here and include the waves option.
  std::vector<cli::OptionSpec> specs = cli::previewOptionSpecs("wav", true);
  // Each spec is copied by value into the list after the preview options.
  for (cli::OptionSpec spec :
       {cli::OptionSpec{"tempo", true}, cli::OptionSpec{"compensation", true},
        cli::OptionSpec{"quiet", false, 'q'}, cli::OptionSpec{"help", false, 'h'},
        cli::OptionSpec{"version", false}})
    specs.push_back(spec);
  const cli::CommandLine line = cli::parseCommandLine(argc, argv, specs);
  if (!line.error.empty()) return usageError(line.error);
  steps::PreviewOptions options;
  steps::PreviewRun run;
  // Without --wav or --vgm the WAV is still written, as the manual promises.
  run.wavByDefault = true;
  // The defaults are kept as text so that they pass through the same readSetting check as values
  // that are given.
  std::string tempoText = "120", compensationText = "0";
  bool help = false, version = false;
  for (const auto& [name, value] : line.options) {
    std::string problem;
    // applyPreviewOption claims the preview options; problem is set only when such an option's
    // value is not understood.
    if (cli::applyPreviewOption(name, value, "wav", options, problem)) {
      if (!problem.empty()) return usageError(problem);
    } else if (name == "tempo") {
      tempoText = value;
    } else if (name == "compensation") {
      compensationText = value;
    } else if (name == "quiet") {
      run.quiet = true;
    } else if (name == "help") {
      help = true;
    } else if (name == "version") {
      version = true;
    }
  }
  // --help wins over --version; both are answered before any TEXTFILE is required.
  if (help) {
    std::cout << kUsage << '\n' << kManualHead << cli::previewManual("wav") << kManualTail;
    return 0;
  }
  if (version) {
    std::cout << "scorvane-render " << TONALYX_VERSION << '\n';
    return 0;
  }
  if (line.arguments.empty()) return usageError("missing TEXTFILE");
  // A file name given to --wav or --vgm names one output, so several texts would all write to it.
  if (line.arguments.size() > 1 && (!options.wavPath.empty() || !options.vgmPath.empty()))
    return usageError("--wav=FILE and --vgm=FILE take one TEXTFILE");
  // An out-of-range tempo or compensation is a refused setting, so it exits with 1 rather than the
  // usage error's 2.
  if (!readSetting(tempoText, 75, 320, run.tempo)) {
    std::cerr << "scorvane-render: tempo '" << tempoText << "' is out of range 75..320\n";
    return 1;
  }
  if (!readSetting(compensationText, 0, 191, run.compensation)) {
    std::cerr << "scorvane-render: compensation '" << compensationText
              << "' is out of range 0..191\n";
    return 1;
  }
  int status = 0;
  // Every text is rendered even after one fails; keeping the largest status means a single failure
  // still gives 1.
  for (const std::string& text : line.arguments)
    status = std::max(status, steps::runPreview(options, text, run, std::cout, std::cerr));
  std::cout.flush();
  // A failed standard output also gives status 1.
  return status == 0 && std::cout ? 0 : 1;
}
