// scorvane-cli: converts track files into MML text from the command line,
// with the same settings, checks and messages as the window.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/conversion_options.h"
#include "cli/interrupt.h"
#include "cli/preview_options.h"
#include "generator/conversion.h"
#include "generator/messages.h"
#include "steps/mml_step.h"
#include "steps/plot_step.h"
#include "steps/preview_step.h"
#include "track/file_system.h"

namespace {

constexpr char kUsage[] =
    "Usage: scorvane-cli [--tempo TEXT] [--volume TEXT] [--compensation TEXT]\n"
    "                    [--source psg|scc|fm] [--channels 3|4|5] [--detune|--no-detune]\n"
    "                    [--pitch-sort|--no-pitch-sort] [--unit 15|20|30|60] [--quiet]\n"
    "                    [--recursive] [--jobs N] [--] DATFILE|FOLDER...\n";

constexpr char kManual[] =
    "Converts a track file written by tonalyx-cli into MML text for a PSG, SCC or\n"
    "FM sound chip. The text goes beside the track file, under the same name with\n"
    "the extension .txt; a file of that name is replaced.\n"
    "\n"
    "Options:\n"
    "  --tempo TEXT          tempo 75..320, optionally \"/\" and the exact tempo in\n"
    "                        thousandths (within 5000 of tempo x 1000), e.g. 120/120500\n"
    "                        (default 120)\n"
    "  --volume TEXT         output volume in percent, 20..200 (default 100)\n"
    "  --compensation TEXT   sounding compensation in ticks of a 192-tick whole\n"
    "                        note, 0..191 (default 0)\n"
    "  --source psg|scc|fm   sound chip (default fm); psg always uses 3 channels\n"
    "  --channels 3|4|5      number of output channels (default 5)\n"
    "  --detune              write a detune command for every sounding frame\n"
    "  --no-detune           write none (default)\n"
    "  --pitch-sort          let each channel follow one continuous voice (default)\n"
    "  --no-pitch-sort       keep the voices in the order of the track\n"
    "  --unit 15|20|30|60    frames per second the track was analysed with\n"
    "                        (default 15)\n"
    "  -q, --quiet           print nothing on success\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "  --                    end of options; DATFILE may then begin with \"-\"\n"
    "\n"
    "Many files: give any number of track files and folders; a folder stands for\n"
    "its .dat files, and with --recursive for those in its sub-folders too. With\n"
    "several files each gets a line \"PATH: message\" and a last line sums up.\n"
    "  --recursive           take the files in sub-folders too\n"
    "  --jobs N              files converted at once; 0 (default) means one per\n"
    "                        hardware thread\n"
    "\n"
    "TEXT values are checked exactly as typed into the window's fields: the leading\n"
    "number counts, so \" 99x\" reads as 99 and \"abc\" as 0. DATFILE must end in \"dat\".\n"
    "\n"
    "Examples:\n"
    "  scorvane-cli --source scc --tempo 150 voice.dat\n"
    "  scorvane-cli --no-pitch-sort --detune --recursive tracks/\n"
    "\n"
    "Exit status: 0 when the text was written (\"終了しました\" on standard output),\n"
    "1 when the settings were refused or the conversion failed (its message on\n"
    "standard error; for several files, when any failed), 2 for a malformed\n"
    "command line.\n";

// Builds the accepted options in three groups: the conversion options shared with tonalyx-cli,
// this tool's own, then the preview options under the name "preview" and without the waves option
// (the false).
std::vector<cli::OptionSpec> optionSpecs() {
  std::vector<cli::OptionSpec> specs = cli::conversionOptionSpecs();
  // Only "unit" and "jobs" take a value; 'q' and 'h' give the short forms -q and -h.
  specs.insert(specs.end(), {{"unit", true},
                             {"quiet", false, 'q'},
                             {"help", false, 'h'},
                             {"version", false},
                             {"recursive", false},
                             {"jobs", true}});
  return cli::withPreviewOptions(specs, "preview", false);
}

// Everything the command line set, filled by apply and takePreviewOptions; plot points at the
// PlotStep that main owns, so it outlives every conversion.
struct Request {
  generator::GenerationControls controls;
  bool quiet = false;
  bool help = false;
  bool version = false;
  bool recursive = false;
  int jobs = 0;
  const steps::PlotStep* plot = nullptr;
  steps::PreviewOptions preview;
};

// Applies one option; returns the usage error for a value outside its choices.
std::string apply(const std::string& name, const std::string& value, Request& request) {
  // Turns an applier's yes or no into a usage error: empty when the value was taken, otherwise for
  // example "invalid value 'abc' for --source".
  const auto choice = [&](bool taken) {
    return taken ? std::string() : "invalid value '" + value + "' for --" + name;
  };
  if (cli::isConversionOption(name))
    return choice(cli::applyConversionOption(name, value, request.controls));
  if (name == "unit") return choice(cli::applyConversionUnit(value, request.controls));
  // readCount writes its own problem text, so it is returned as it stands rather than through
  // choice.
  if (name == "jobs") return cli::readCount(name, value, request.jobs);
  // Flags are ORed in, so a repeated flag stays set and a name matching none of them leaves every
  // field as it was.
  request.quiet |= name == "quiet";
  request.help |= name == "help";
  request.version |= name == "version";
  request.recursive |= name == "recursive";
  return {};
}

// Once the MML text is written: the piano roll, then the preview of the text
// at the conversion's own tempo and compensation.
cli::FileOutcome afterConversion(const Request& request, const generator::Generator& generator) {
  // request.plot is set in main before any conversion runs, so it is never null here.
  if (request.plot->wanted()) {
    // A piano roll that cannot be drawn fails the file before any preview is made.
    if (std::string error =
            request.plot->drawPianoRoll(generator.lastPlayedTrack(), generator.lastOutputPath());
        !error.empty())
      return {false, error, {}, {}};
  }
  if (request.preview.any()) {
    // The preview plays at the tempo and compensation the generator actually used, and passes on
    // --quiet.
    const steps::PreviewRun run{generator.tempo(), generator.compensation(), request.quiet, false};
    // kFinished is handed over as the message the outcome carries when the preview succeeds.
    return steps::previewOutcome(request.preview, generator.lastOutputPath(), run,
                                 generator::kFinished);
  }
  // No further step was asked for: the file succeeds with the conversion's usual message.
  return {true, generator::kFinished, {}, {}};
}

// Everything one track file goes through: the conversion, then the steps
// that start from its MML text.
cli::FileOutcome convert(const Request& request, const std::string& path) {
  // convertTrack runs the conversion and calls the lambda with the generator once the text is
  // written; the lambda's outcome becomes the file's outcome.
  return steps::convertTrack(request.controls, path, [&](const generator::Generator& generator) {
    return afterConversion(request, generator);
  });
}

// One file: the conversion's one message, as it has always been printed.
int convertOneFile(const Request& request, const std::string& path) {
  const cli::FileOutcome outcome = convert(request, path);
  // On failure the report goes to standard output and is flushed before the message reaches
  // standard error, so the two appear in that order on a shared terminal.
  if (!outcome.succeeded) {
    std::cout << outcome.report;
    std::cout.flush();
    std::cerr << outcome.message << '\n';
    if (!outcome.advice.empty()) std::cerr << outcome.advice << '\n';
    return 1;
  }
  // --quiet hides only the success message; the report is still printed.
  if (!request.quiet) std::cout << outcome.message << '\n';
  std::cout << outcome.report;
  std::cout.flush();
  // A standard output that failed to take the text, for example a closed pipe, turns success into
  // exit status 1.
  return std::cout ? 0 : 1;
}

int convertMany(const Request& request, const std::vector<std::string>& arguments) {
  // Folders are expanded to their .dat files, sub-folders too with --recursive; named files pass
  // through.
  const std::vector<std::string> files = cli::expandArguments(
      arguments, request.recursive,
      [](const std::filesystem::path& file) { return cli::hasExtension(file, ".dat"); });
  // Only reached when every folder given held no track file.
  if (files.empty()) {
    std::cerr << "scorvane-cli: no track files in the folders given\n";
    return 1;
  }
  cli::BatchSettings settings;
  // The worker count comes from --jobs, where 0 means one per hardware thread, and the number of
  // files.
  settings.workers = cli::workersFor(request.jobs, files.size());
  settings.quiet = request.quiet;
  settings.showProgress = track::fs::standardErrorIsTerminal();
  // Flushes anything already buffered so it comes before the batch's own lines.
  std::cout.flush();
  const cli::BatchTotals totals = cli::runBatch(
      files, [&](std::size_t index, int) { return convert(request, files[index]); }, settings);
  return cli::exitStatusFor(totals);
}

// Every malformed command line ends here with status 2, after the problem and the usage text.
int usageError(const std::string& problem) {
  std::cerr << "scorvane-cli: " << problem << '\n'
            << kUsage << "Try 'scorvane-cli --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Installed first, so that Ctrl-C during any later step is noticed.
  cli::installInterruptHandler();
  steps::PlotStep plot("scorvane-cli", true);
  // The plot step removes its own options from argv; only the remaining words reach the parser.
  const std::vector<const char*> words = plot.takeOptions(argc, argv);
  if (!plot.usageError().empty()) return usageError(plot.usageError());
  cli::CommandLine line =
      cli::parseCommandLine(static_cast<int>(words.size()), words.data(), optionSpecs());
  if (!line.error.empty()) return usageError(line.error);
  Request request;
  request.plot = &plot;
  // The preview options are moved out of line.options first, so apply never sees them.
  if (std::string problem = cli::takePreviewOptions(line.options, "preview", request.preview);
      !problem.empty())
    return usageError(problem);
  // The first value that is not understood stops the program with status 2.
  for (const auto& [name, value] : line.options)
    if (std::string problem = apply(name, value, request); !problem.empty())
      return usageError(problem);
  // --help is answered before --version and before the DATFILE check, so it works without any
  // file.
  if (request.help) {
    std::cout << kUsage << '\n'
              << kManual << plot.help() << "\nAfter the conversion, on request:\n"
              << cli::previewManual("preview");
    return 0;
  }
  if (request.version) {
    std::cout << "scorvane-cli " << TONALYX_VERSION << '\n';
    return 0;
  }
  if (line.arguments.empty()) return usageError("missing DATFILE");
  // The plot step is prepared only once a conversion is certain to be attempted.
  plot.prepare();
  // A single file keeps the one-message output; anything else runs as a batch with a line per
  // file.
  return cli::namesOneFile(line.arguments) ? convertOneFile(request, line.arguments.front())
                                           : convertMany(request, line.arguments);
}
