// tonalyx-cli: the analyser for scripts and batch work. WAV files (or, with
// --convert, any sound file) in, track files out, and with --mml the MML text
// too; one message per file on standard output or standard error.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analyser/analysis_job.h"
#include "analyser/messages.h"
#include "analyser/progress.h"
#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/conversion_options.h"
#include "cli/interrupt.h"
#include "cli/preview_options.h"
#include "generator/settings.h"
#include "sound/sound_file_names.h"
#include "sound/sound_reader.h"
#include "sound/wave_writer.h"
#include "steps/imitate_step.h"
#include "steps/mml_step.h"
#include "steps/plot_step.h"
#include "steps/preview_step.h"
#include "steps/sound_source.h"
#include "track/block_list.h"
#include "track/file_system.h"
#include "track/path_rules.h"
#include "track/track_format.h"
#include "track/whole_file.h"

namespace {

// The three exit statuses the help text documents.
constexpr int kExitSuccess = 0;
constexpr int kExitJobFailed = 1;
constexpr int kExitUsage = 2;

// Printed at the head of --help and after every usage error.
constexpr char kUsage[] =
    "Usage: tonalyx-cli [--unit 15|20|30|60] [--stagger|--no-stagger]\n"
    "                   [--optimise|--no-optimise] [--threads N] [--summary] [--quiet]\n"
    "                   [--convert [--keep-wav] [--start TIME] [--end TIME]]\n"
    "                   [--recursive] [--jobs N]\n"
    "                   [--mml [--imitate] [CONVERSION OPTIONS]] [--] FILE|FOLDER...\n";

constexpr char kHelp[] =
    "\n"
    "Splits a recorded sound into six sinusoidal voices and writes their\n"
    "amplitudes and frequencies, frame by frame, as a track file.\n"
    "\n"
    "A WAVFILE must be PCM at 44,100 Hz, 16-bit, mono or stereo, at most ten\n"
    "minutes long. The track file goes beside it, named by cutting the last four\n"
    "characters of the path and adding \".dat\": song.wav gives song.dat. A file of\n"
    "that name is replaced. Trailing white space of WAVFILE is ignored, and its\n"
    "last three letters must be \"wav\" in any case.\n"
    "\n"
    "Options:\n"
    "  --unit N        Frames per second: 15, 20, 30 or 60. The default is 15.\n"
    "  --stagger       Start the voices' frame grids up to three sixtieths of a\n"
    "                  second apart, voice by voice. This is the default (not with\n"
    "                  --mml).\n"
    "  --no-stagger    Give all six voices the same frame grid.\n"
    "  --optimise      Estimate every voice again against the others: four passes\n"
    "                  instead of one, and four times the work.\n"
    "  --no-optimise   One pass, each voice taking the strongest sinusoid that the\n"
    "                  voices before it left. This is the default.\n"
    "  --threads N     Worker threads for the estimations; 0, the default, means\n"
    "                  one per hardware thread (shared out among --jobs).\n"
    "  --summary       After success, print where the track file went and, for each\n"
    "                  voice, its median frequency and peak amplitude (one file\n"
    "                  only).\n"
    "  -q, --quiet     Do not print the success message.\n"
    "  -h, --help      Print this help and exit.\n"
    "  --version       Print the version and exit.\n"
    "  --              End the options, so that a path may begin with \"-\".\n"
    "\n"
    "Any sound file:\n"
    "  --convert       Read any sound file: what libsndfile reads (WAV of any\n"
    "                  rate and sample format, FLAC, Ogg Vorbis, Opus, MP3, AIFF,\n"
    "                  CAF, ...), and through FFmpeg's libraries the rest (M4A\n"
    "                  with AAC or ALAC, WMA, AC-3, WebM, MKV, and the sound of\n"
    "                  an MP4, MOV or AVI video): resampled to 44,100 Hz, more\n"
    "                  than two channels mixed down to one, 16-bit by rounding.\n"
    "                  A compressed file gives every frame that decodes, without\n"
    "                  the encoder's delay where the file states it. A WAV the\n"
    "                  analysis takes as it is stays untouched. The track file\n"
    "                  replaces the extension: talk.m4a gives talk.dat.\n"
    "  --keep-wav      With --convert, also write the converted sound beside it\n"
    "                  as a 44,100 Hz 16-bit WAV (talk.44k.wav) for the windows.\n"
    "  --start TIME    With --convert, take the sound from TIME on.\n"
    "  --end TIME      With --convert, take the sound up to TIME. A TIME is\n"
    "                  seconds (90.5), M:SS (1:30), M:SS.mmm (1:30.250) or\n"
    "                  H:MM:SS (1:02:30) from the start of the file. The part\n"
    "                  must lie in the sound and last at most ten minutes: the\n"
    "                  way to take one from a longer recording.\n"
    "\n"
    "Many files:\n"
    "  FILE|FOLDER...  Any number of files and folders. A folder stands for its\n"
    "                  .wav files (with --convert, every sound file but\n"
    "                  *.44k.wav: those libsndfile reads, and .m4a, .mp4, .aac,\n"
    "                  .wma, .webm, .mkv, .avi, .mov, ...). With several files\n"
    "                  each gets a line \"PATH: message\", and a last line sums\n"
    "                  up.\n"
    "  --recursive     Take the files in sub-folders too.\n"
    "  --jobs N        Files analysed at once; 0, the default, means one per\n"
    "                  hardware thread.\n"
    "\n"
    "The whole road to MML text:\n"
    "  --mml           Convert each track file written into MML text as\n"
    "                  scorvane-cli does (song.dat gives song.txt), with its\n"
    "                  options under the same names: --tempo TEXT, --volume TEXT,\n"
    "                  --compensation TEXT, --source psg|scc|fm, --channels 3|4|5,\n"
    "                  --detune, --no-detune, --pitch-sort, --no-pitch-sort;\n"
    "                  --unit serves both steps. With --mml, stagger is off\n"
    "                  unless --stagger is given; below --unit 60 --stagger turns\n"
    "                  the pitch sort off, and --stagger with --pitch-sort is\n"
    "                  refused. See scorvane-cli --help.\n"
    "  --imitate       With --mml, skip the analysis and the track file: choose\n"
    "                  the chip's notes, volumes, detunes, FM instruments and SCC\n"
    "                  waveforms by listening to the chip, each candidate's sound\n"
    "                  predicted by the preview's own chip models, for the sound\n"
    "                  closest to the recording. Any sound file; song.wav gives\n"
    "                  song.txt, and for the SCC song.waves, the waveforms the\n"
    "                  text plays (give them to scorvane-render --waves; the\n"
    "                  preview here uses them). --source, --channels, --tempo,\n"
    "                  --compensation, --volume and --unit keep their meaning;\n"
    "                  the pitches are detuned between the notes unless\n"
    "                  --no-detune is given. --stagger, --optimise, --pitch-sort\n"
    "                  and --no-pitch-sort steer the plain conversion only and\n"
    "                  are refused, and so is --plot.\n"
    "\n"
    "While the analysis runs and standard error is a terminal, a line there shows\n"
    "the estimated remaining time (for several files: files done and time left).\n"
    "Ctrl-C stops at the next progress step: the files being worked on are not\n"
    "written, finished ones stay, no further file is started.\n"
    "\n"
    "Examples:\n"
    "  tonalyx-cli --unit 30 --optimise --summary voice.wav\n"
    "  tonalyx-cli --convert --keep-wav interview.flac\n"
    "  tonalyx-cli --convert --recursive --mml --source scc --tempo 150 recordings/\n"
    "\n"
    "Exit status:\n"
    "  0  every track file (and MML text) was written; \"終了しました\" on standard output\n"
    "  1  a file was refused, failed or stopped; its message on standard error\n"
    "  2  the command line was not understood\n";

// Filled by parseOptions; when error is not empty the other fields may hold only part of the
// command line.
struct Options {
  analyser::AnalysisControls controls;
  generator::GenerationControls conversion;  // for --mml
  steps::PreviewOptions preview;             // for --mml
  bool quiet = false;
  bool summary = false;
  bool help = false;
  bool version = false;
  bool convert = false;
  bool keepWave = false;
  bool mml = false;
  bool imitate = false;
  // Kept apart from the conversion controls because --imitate reads it to set its own detune.
  bool noDetune = false;  // --no-detune given
  bool recursive = false;
  // Makes main print a note on standard error before any file is worked on.
  bool pitchSortNote = false;  // --stagger turned the pitch sort off
  sound::SoundPart part;       // --start and --end
  int threads = 0;
  int jobs = 0;
  std::vector<std::string> paths;
  std::string error;  // a usage error when not empty
};

std::vector<cli::OptionSpec> optionSpecs() {
  // Entries without a second value take no argument.
  std::vector<cli::OptionSpec> specs = {
      {"unit", true}, {"stagger"},           {"no-stagger"},
      {"optimise"},   {"no-optimise"},       {"threads", true},
      {"summary"},    {"quiet", false, 'q'}, {"help", false, 'h'},
      {"version"},    {"convert"},           {"keep-wav"},
      {"mml"},        {"recursive"},         {"jobs", true},
      {"imitate"},    {"start", true},       {"end", true},
  };
  const auto& conversion = cli::conversionOptionSpecs();
  specs.insert(specs.end(), conversion.begin(), conversion.end());
  // The preview options come last, named "preview", without the waves option.
  return cli::withPreviewOptions(specs, "preview", false);
}

// Which of the options that others depend on were given, last one first.
struct Given {
  std::string stagger;     // "stagger", "no-stagger" or empty
  std::string pitchSort;   // "pitch-sort", "no-pitch-sort" or empty
  std::string conversion;  // the last of scorvane-cli's options given
  std::string part;        // the last of --start and --end given
  std::string plainOnly;   // the last option that steers the plain conversion only
};

// Applies one option; returns a usage error, empty when the value is good.
std::string applyOption(const std::string& name, const std::string& value, Options& options,
                        Given& given) {
  // c is the analysis's controls; the conversion's are reached through options.conversion.
  analyser::AnalysisControls& c = options.controls;
  // --unit serves both steps: the conversion checks and stores it, then the analysis takes the
  // same number.
  if (name == "unit") {
    if (!cli::applyConversionUnit(value, options.conversion))
      return "--unit must be 15, 20, 30 or 60, not '" + value + "'";
    c.unit = std::stoi(value);  // one of the four, as --unit checked
  } else if (name == "stagger" || name == "no-stagger") {
    // The last of --stagger and --no-stagger wins, since each one overwrites c.stagger.
    c.stagger = name == "stagger";
    given.stagger = name;
    // Only --stagger counts as steering the plain conversion, so --no-stagger is still accepted
    // with --imitate; --optimise works the same way.
    if (name == "stagger") given.plainOnly = name;
  } else if (name == "optimise" || name == "no-optimise") {
    c.optimise = name == "optimise";
    if (name == "optimise") given.plainOnly = name;
  } else if (name == "threads" || name == "jobs") {
    // The value is read into the count that matches the option's name.
    return cli::readCount(name, value, name == "threads" ? options.threads : options.jobs);
  } else if (name == "start" || name == "end") {
    // A time that cannot be read is a usage error; a good one becomes seconds from the start of
    // the file.
    const std::optional<double> seconds = sound::parseTime(value);
    if (!seconds)
      return "--" + name + " must be a time such as 90, 1:30, 1:30.250 or 1:02:30, not '" + value +
             "'";
    (name == "start" ? options.part.startSeconds : options.part.endSeconds) = *seconds;
    // The last of --start and --end is remembered for the messages of checkCombinations and
    // checkImitation.
    given.part = name;
  } else if (cli::isConversionOption(name)) {
    if (!cli::applyConversionOption(name, value, options.conversion))
      return "invalid value '" + value + "' for --" + name;
    given.conversion = name;
    // The pitch-sort options are recorded both as the pitch-sort choice and as steering the plain
    // conversion only.
    if (name == "pitch-sort" || name == "no-pitch-sort") given.pitchSort = given.plainOnly = name;
    options.noDetune |= name == "no-detune";
  } else {
    // The remaining flags are ORed in, so repeating one changes nothing.
    options.summary |= name == "summary";
    options.quiet |= name == "quiet";
    options.help |= name == "help";
    options.version |= name == "version";
    options.convert |= name == "convert";
    options.keepWave |= name == "keep-wav";
    options.mml |= name == "mml";
    options.imitate |= name == "imitate";
    options.recursive |= name == "recursive";
  }
  return {};
}

// The two tools' defaults made to fit for --mml: a staggered track cannot be
// pitch-sorted below 1/60 s, so stagger is off unless asked for, and when
// asked for it turns the pitch sort off, unless that too was asked for.
std::string settleMmlDefaults(Options& options, const Given& given) {
  analyser::AnalysisControls& c = options.controls;
  // Unlike the analysis alone, --mml staggers only when --stagger itself was given.
  if (given.stagger.empty()) c.stagger = false;
  // Without stagger, or at --unit 60 where a staggered track can still be pitch-sorted, the pitch
  // sort stays as given.
  if (!c.stagger || c.unit == 60) return {};
  if (given.pitchSort == "pitch-sort")
    return "--stagger and --pitch-sort do not go together below --unit 60: a staggered track "
           "cannot be pitch-sorted; give --no-pitch-sort, --no-stagger or --unit 60";
  if (given.pitchSort.empty()) {
    options.conversion.pitchSort = false;
    options.pitchSortNote = true;
  }
  return {};
}

// --imitate writes no track file and steers no analysis.
std::string checkImitation(const Options& options, const Given& given) {
  if (!options.mml) return "--imitate needs --mml";
  if (!given.plainOnly.empty())
    return "--imitate does not take --" + given.plainOnly + ": it steers the plain conversion only";
  if (options.summary) return "--imitate writes no track file for --summary to describe";
  if (options.keepWave) return "--imitate writes no converted sound for --keep-wav";
  if (!given.part.empty()) return "--imitate takes the whole sound, not --" + given.part;
  return {};
}

// The checks that span several options, once all are in, so that their order
// on the command line does not matter.
std::string checkCombinations(Options& options, const Given& given) {
  if (options.paths.empty()) return "no WAVFILE given";
  if (options.keepWave && !options.convert) return "--keep-wav needs --convert";
  if (!given.part.empty() && !options.convert) return "--" + given.part + " needs --convert";
  // An --end of 0 or less is taken as not given; for example --start 1:30 --end 1:00 gives "--end
  // must come after --start", and --end 0 without a positive start gives "--end must be later than
  // 0".
  if (options.part.endSeconds >= 0 && options.part.endSeconds <= options.part.startSeconds)
    return options.part.startSeconds > 0 ? "--end must come after --start"
                                         : "--end must be later than 0";
  if (!given.conversion.empty() && !options.mml) return "--" + given.conversion + " needs --mml";
  if (options.preview.any() && !options.mml) return "the preview options need --mml";
  if (options.summary && !cli::namesOneFile(options.paths)) return "--summary takes one file";
  // With --imitate the stagger and pitch-sort defaults are never settled, since it refuses those
  // options.
  if (options.imitate) return checkImitation(options, given);
  return options.mml ? settleMmlDefaults(options, given) : std::string();
}

// Parses the command line and applies every option, stopping at the first usage error; help and
// version skip the later checks.
Options parseOptions(int argc, const char* const* argv) {
  cli::CommandLine line = cli::parseCommandLine(argc, argv, optionSpecs());
  Options options;
  // The preview options are taken only from a command line that parsed.
  options.error = line.error;
  if (options.error.empty())
    options.error = cli::takePreviewOptions(line.options, "preview", options.preview);
  Given given;
  for (const auto& [name, value] : line.options) {
    // The error is checked at the top of each pass, so a problem with a preview option stops the
    // loop before any option is applied.
    if (!options.error.empty()) return options;
    options.error = applyOption(name, value, options, given);
  }
  // --help and --version return before the path and combination checks, so neither needs a file.
  if (!options.error.empty() || options.help || options.version) return options;
  options.paths = line.arguments;
  options.error = checkCombinations(options, given);
  return options;
}

// Runs the job in a terminal: the message is kept for the caller, progress is
// drawn on standard error when that is a terminal.
class TerminalHost : public analyser::JobHost {
 public:
  // drawProgress is chosen by the caller; batch workers pass false and the batch draws its own
  // progress.
  explicit TerminalHost(bool drawProgress) : drawProgress_(drawProgress) {}

  // Must be called before an analysis runs so that pumpEvents has an analyser to stop; Worker does
  // this in its constructor.
  void attach(analyser::Analyser& analyser) { analyser_ = &analyser; }
  const std::string& message() const { return message_; }

  // Only the latest message is kept; it becomes the file's outcome message in FilePipeline::ended.
  void showMessage(const std::string& text, bool) override { message_ = text; }

  // Returns false without starting anything when not drawing, so callers can skip their updates.
  bool openProgress() override {
    if (!drawProgress_) return false;
    share_.start();
    open_ = true;
    return true;
  }

  void updateProgress(double remainingSeconds) override {
    // share_ turns the remaining time into a fraction of the bar, clamped to 0..30 characters; a
    // share of 0.5 gives 15 '#' and 15 '-'.
    const int filled =
        std::clamp(static_cast<int>(share_.at(remainingSeconds) * kBarWidth), 0, kBarWidth);
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
    // "\r" returns to the start of the line and "\x1b[K" clears what an earlier, longer line left
    // behind.
    std::fprintf(stderr, "\r%s [%s]\x1b[K", analyser::remainingTimeText(remainingSeconds).c_str(),
                 bar.c_str());
    std::fflush(stderr);
  }

  // Clears the line only when openProgress actually opened it.
  void closeProgress() override {
    if (!open_) return;
    open_ = false;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
  }

  // Checked whenever the analysis pumps events, so Ctrl-C takes effect at the next progress step.
  void pumpEvents() override {
    if (cli::interrupted() && analyser_ != nullptr) analyser_->requestStop();
  }

 private:
  static constexpr int kBarWidth = 30;
  bool drawProgress_;
  bool open_ = false;
  // Started in openProgress and read by updateProgress.
  analyser::ShareDone share_;
  analyser::Analyser* analyser_ = nullptr;
  std::string message_;
};

// The imitation's progress on the analysis's line, and Ctrl-C.
class ImitationHost : public imitate::ImitateHost {
 public:
  // Shares the terminal's progress line, so the imitation's progress looks like the analysis's.
  explicit ImitationHost(TerminalHost& terminal) : terminal_(terminal) {}

  void open() {
    // drawing_ follows the terminal's answer, so no progress is computed when nothing is drawn.
    drawing_ = terminal_.openProgress();
    started_ = last_ = Clock::now();
  }
  void close() { terminal_.closeProgress(); }

  void progress(double done) override {
    const Clock::time_point now = Clock::now();
    // Redraws at most once every 100 ms.
    if (!drawing_ || now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double spent = std::chrono::duration<double>(now - started_).count();
    // The time left is estimated linearly: 20 s spent at done 0.25 gives 20 × 0.75 / 0.25 = 60 s;
    // before any progress it shows 0.
    terminal_.updateProgress(done > 0 ? spent * (1.0 - done) / done : 0.0);
  }
  // Ctrl-C is passed on as a stop request.
  bool stopRequested() override { return cli::interrupted(); }

 private:
  using Clock = std::chrono::steady_clock;
  TerminalHost& terminal_;
  bool drawing_ = false;
  Clock::time_point started_, last_;
};

// Where the track file went and what each voice holds.
void printSummary(const std::string& path) {
  // A file that cannot be read or holds no frame prints nothing at all.
  track::BlockList blocks;
  track::FileBuffer file;
  if (!track::readWholeFile(blocks, path, track::kStandardSlack, file).empty()) return;
  // The frame count is the file length divided by the size of one record.
  const std::size_t frames = file.length / track::kRecordBytes;
  if (frames == 0) return;
  const track::TrackTrailer trailer = track::readTrailer(file.data, frames);
  std::printf("track file: %s\n", path.c_str());
  std::printf("frames: %zu at 1/%d s, stagger %s\n", frames, trailer.storedUnit,
              trailer.staggerOff == 0 ? "on" : "off");
  std::printf("voice  median frequency  peak amplitude\n");
  // One row per voice, for the six voices.
  for (int v = 0; v < 6; ++v) {
    std::vector<std::int32_t> sounding;
    std::int32_t peak = 0;
    for (std::size_t m = 0; m < frames; ++m) {
      const track::VoicePair pair = track::readPair(file.data, m, v);
      peak = std::max(peak, pair.amplitude);
      // The peak counts every frame, but only frames with an amplitude above 0 count toward the
      // median.
      if (pair.amplitude > 0) sounding.push_back(pair.frequencyTenths);
    }
    if (sounding.empty()) {
      std::printf("%5d  %16s  %14d\n", v, "silent", peak);
      continue;
    }
    // The lower middle element: 4 sounding frames give index 1; nth_element only partly orders the
    // list.
    const auto middle = sounding.begin() + static_cast<std::ptrdiff_t>((sounding.size() - 1) / 2);
    std::nth_element(sounding.begin(), middle, sounding.end());
    // Frequencies are stored in tenths of a hertz: 4405 prints as 440.5 Hz.
    std::printf("%5d  %13d.%d Hz  %14d\n", v, *middle / 10, *middle % 10, peak);
  }
}

// One analysis at a time per worker, each with its own host and tables.
struct Worker {
  // host is declared before analyser and imitation, so it exists when both are built from it.
  explicit Worker(bool drawProgress, int threads)
      : host(drawProgress), analyser(host), imitation(host), threads(threads) {
    host.attach(analyser);
    analyser.setThreadCount(threads);
  }
  TerminalHost host;
  analyser::Analyser analyser;
  ImitationHost imitation;
  int threads;
};

// Everything one file goes through, in order: the analysis (of the file, or
// of the sound --convert made of it), the converted WAV kept with --keep-wav,
// then the steps that start from the track file.
class FilePipeline {
 public:
  // Holds references only; main owns the options and the plot step and keeps them alive for the
  // whole run.
  FilePipeline(const Options& options, const steps::PlotStep& plot)
      : options_(options), plot_(plot) {}

  // Where the track file of the file at `path` goes.
  std::string trackPathFor(const std::string& path) const {
    // Trailing white space is cut first; without --imitate or --convert, "song.wav" gives
    // "song.dat" by replacing the last four characters.
    const std::string trimmed = track::trimTrailingWhitespace(path);
    if (options_.imitate) return steps::imitatedTextPath(trimmed);
    return options_.convert ? steps::convertedTrackPath(trimmed)
                            : track::replaceLastCharacters(trimmed, 4, ".dat");
  }

  cli::FileOutcome run(const std::string& path, Worker& worker) const {
    // --imitate skips the analysis and the track file altogether.
    if (options_.imitate) return imitateSound(track::trimTrailingWhitespace(path), worker);
    std::string trackPath;
    const cli::FileOutcome outcome = analyse(path, worker, trackPath);
    // The steps after the analysis run only when it succeeded; otherwise its outcome is returned
    // as it is.
    return outcome.succeeded ? runFollowingSteps(path, trackPath) : outcome;
  }

 private:
  cli::FileOutcome analyse(const std::string& path, Worker& worker, std::string& trackPath) const {
    if (!options_.convert) {
      // Without --convert the analyser reads the file itself, given the path untrimmed.
      const analyser::JobOutcome job = worker.analyser.runAnalysisJob(withPath(path));
      // The track path is taken from the analyser, which decides where it wrote the file.
      trackPath = worker.analyser.lastOutputPath();
      cli::FileOutcome outcome = ended(job, worker);
      // How to get round a sound in another form.
      if (job == analyser::JobOutcome::soundInAnotherForm)
        outcome.advice = steps::convertHint(path);
      return outcome;
    }
    const std::string trimmed = track::trimTrailingWhitespace(path);
    // Decodes the sound, limited to the --start/--end part when one was given.
    steps::ConvertedSound sound = steps::convertSound(trimmed, options_.part);
    if (!sound.error.empty()) return {false, sound.error, {}, {}};
    // Checked after decoding, which can take long, so Ctrl-C stops before the analysis starts.
    if (cli::interrupted()) return {false, analyser::kStopped, {}, {}};
    trackPath = steps::convertedTrackPath(trimmed);
    const analyser::JobOutcome job =
        worker.analyser.runAnalysisJob(withPath(trimmed), {sound.waveBytes, trackPath});
    cli::FileOutcome outcome = ended(job, worker);
    if (job == analyser::JobOutcome::soundTooLong)
      outcome.advice =
          "Take a part of at most ten minutes with --start TIME and --end TIME, for example "
          "--start 12:00 --end 22:00.";
    // A sound the analysis took unchanged is not written again; the kept WAV is only written after
    // the analysis succeeded.
    if (outcome.succeeded && options_.keepWave && !sound.passedThrough) {
      const std::string error = sound::writeWave16(steps::keptWavePath(trimmed), sound.samples,
                                                   {static_cast<std::uint32_t>(sound::kTargetRate),
                                                    static_cast<std::uint16_t>(sound.channels)});
      if (!error.empty()) return {false, error, {}, {}};
    }
    return outcome;
  }

  // After the track file is written: the spectrogram, then the MML text and
  // what is made of it.
  cli::FileOutcome runFollowingSteps(const std::string& soundPath,
                                     const std::string& trackPath) const {
    // The spectrogram comes first; an error there fails the file before any MML text is written.
    if (plot_.wanted()) {
      if (std::string error = plot_.drawSpectrogram(options_.controls, soundPath, trackPath);
          !error.empty())
        return {false, error, {}, {}};
    }
    if (!options_.mml) return {true, analyser::kFinished, {}, {}};
    // Checked between the analysis and the conversion, so Ctrl-C stops before the text is started.
    if (cli::interrupted()) return {false, analyser::kStopped, {}, {}};
    return steps::convertTrack(options_.conversion, trackPath,
                               [&](const generator::Generator& generator) {
                                 return afterConversion(generator, soundPath);
                               });
  }

  // With --mml: the piano roll, drawn over the sound that was analysed, and
  // the preview of the MML text.
  cli::FileOutcome afterConversion(const generator::Generator& generator,
                                   const std::string& soundPath) const {
    // A reference into the generator, valid only while this callback runs.
    const std::string& mmlPath = generator.lastOutputPath();
    if (plot_.wanted()) {
      // "song.txt" gives "song.pianoroll.png" by replacing the last four characters.
      const std::string target = track::replaceLastCharacters(mmlPath, 4, ".pianoroll.png");
      if (std::string error = plot_.drawPianoRoll(generator.lastPlayedTrack(), mmlPath,
                                                  track::trimTrailingWhitespace(soundPath), target);
          !error.empty())
        return {false, error, {}, {}};
    }
    if (options_.preview.any()) {
      // The preview plays at the tempo and compensation the generator actually used.
      const steps::PreviewRun run{generator.tempo(), generator.compensation(), options_.quiet,
                                  false};
      return steps::previewOutcome(options_.preview, mmlPath, run, analyser::kFinished);
    }
    return {true, analyser::kFinished, {}, {}};
  }

  // With --imitate: the sound straight to MML text, then its preview.
  cli::FileOutcome imitateSound(const std::string& soundPath, Worker& worker) const {
    imitate::ImitateSettings settings;
    // imitateSettingsFrom copies the conversion's chip, tempo and other settings into the
    // imitation's own.
    steps::imitateSettingsFrom(options_.conversion, settings);  // checked before any file
    // Detuning is on unless --no-detune was given.
    settings.detune = !options_.noDetune;
    settings.threads = worker.threads;
    const std::string mmlPath = steps::imitatedTextPath(soundPath);
    // The progress line is opened before the imitation and closed after it whatever the outcome.
    worker.imitation.open();
    cli::FileOutcome outcome = steps::imitateToText(soundPath, mmlPath, settings, &worker.imitation,
                                                    analyser::kFinished, analyser::kStopped);
    worker.imitation.close();
    // A failed imitation or no preview request ends the file here.
    if (!outcome.succeeded || !options_.preview.any()) return outcome;
    steps::PreviewOptions preview = options_.preview;
    // For the SCC the preview plays the waveforms file written beside the text, in place of any
    // --waves given.
    if (settings.chip == player::Chip::scc) preview.wavesPath = steps::wavesPathFor(mmlPath);
    const steps::PreviewRun run{settings.tempo, settings.compensation, options_.quiet, false};
    return steps::previewOutcome(preview, mmlPath, run, analyser::kFinished);
  }

  analyser::AnalysisControls withPath(const std::string& path) const {
    // A copy of the shared controls with this file's path, so files at work never share one.
    analyser::AnalysisControls controls = options_.controls;
    controls.pathText = path;
    return controls;
  }

  static cli::FileOutcome ended(analyser::JobOutcome job, const Worker& worker) {
    // Only a finished job counts as success; the message is the last one the worker's host
    // received.
    return {job == analyser::JobOutcome::finished, worker.host.message(), {}, {}};
  }

  const Options& options_;
  const steps::PlotStep& plot_;
};

int runOneFile(const Options& options, const FilePipeline& pipeline) {
  // A single file draws its own progress when standard error is a terminal.
  Worker worker(track::fs::standardErrorIsTerminal(), options.threads);
  const cli::FileOutcome outcome = pipeline.run(options.paths.front(), worker);
  if (!outcome.succeeded) {
    // The report is flushed to standard output before the message goes to standard error, so they
    // appear in that order.
    std::fputs(outcome.report.c_str(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", outcome.message.c_str());
    if (!outcome.advice.empty()) std::fprintf(stderr, "%s\n", outcome.advice.c_str());
    return kExitJobFailed;
  }
  if (!options.quiet) std::printf("%s\n", outcome.message.c_str());
  std::fputs(outcome.report.c_str(), stdout);
  // The summary rereads the track file the analyser last wrote.
  if (options.summary) printSummary(worker.analyser.lastOutputPath());
  return kExitSuccess;
}

// With --convert, a folder's sound files: every file libsndfile reads, and
// those with a name of what FFmpeg reads (not the preview's .vgm, which it
// would play), but never a converted sound kept beside its original.
bool wantedInFolder(const Options& options, const std::filesystem::path& file) {
  if (options.convert) {
    const std::string path = file.string();
    // A file counts when libsndfile, or FFmpeg for the extensions it reads, can describe it, and
    // it is not a kept *.44k.wav.
    return !steps::isKeptWave(path) &&
           sound::describeSound(path, sound::hasFfmpegExtension(path)).error.empty();
  }
  // Without --convert only .wav files are taken from folders.
  return cli::hasExtension(file, ".wav");
}

// Two files of a batch whose track files would have the same name (talk.wav
// and talk.flac with --convert, or one file given twice): the later one is
// not analysed, rather than replace the earlier one's track file unseen.
std::vector<std::string> trackPathClashes(const std::vector<std::string>& files,
                                          const FilePipeline& pipeline) {
  // One entry per file, empty for files that may run.
  std::vector<std::string> clashes(files.size());
  std::map<std::string, std::size_t> claimed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // emplace keeps the first file's claim: for talk.wav then talk.flac with --convert, the second
    // gets the clash message.
    const auto [at, isNew] = claimed.emplace(pipeline.trackPathFor(files[i]), i);
    if (!isNew)
      clashes[i] = "not analysed: its track file " + at->first + " is that of " + files[at->second];
  }
  return clashes;
}

int runBatch(const Options& options, const FilePipeline& pipeline) {
  // Folders are expanded through wantedInFolder; files named directly pass through.
  const std::vector<std::string> files = cli::expandArguments(
      options.paths, options.recursive,
      [&](const std::filesystem::path& file) { return wantedInFolder(options, file); });
  if (files.empty()) {
    std::fprintf(stderr, "tonalyx-cli: no sound files in the folders given\n");
    return kExitJobFailed;
  }
  cli::BatchSettings settings;
  settings.workers = cli::workersFor(options.jobs, files.size());
  settings.quiet = options.quiet;
  settings.showProgress = track::fs::standardErrorIsTerminal();
  // Threads shared out among the files at work, unless given.
  const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads =
      options.threads > 0 ? options.threads : std::max(1, hardware / settings.workers);
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < settings.workers; ++i)
    workers.push_back(std::make_unique<Worker>(false, threads));
  // Computed once before any file starts, so the outcome does not depend on which file finishes
  // first.
  const std::vector<std::string> clashes = trackPathClashes(files, pipeline);
  const cli::BatchTotals totals = cli::runBatch(
      files,
      [&](std::size_t index, int worker) {
        // A clashing file counts as failed and is never analysed.
        if (!clashes[index].empty()) return cli::FileOutcome{false, clashes[index], {}, {}};
        // The worker index picks that worker's own analyser, host and tables.
        return pipeline.run(files[index], *workers[static_cast<std::size_t>(worker)]);
      },
      settings);
  return cli::exitStatusFor(totals);
}

int usageError(const std::string& error) {
  // Usage errors exit with 2, after the problem and the usage text.
  std::fprintf(stderr, "tonalyx-cli: %s\n%sTry 'tonalyx-cli --help' for more information.\n",
               error.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // Installed first, so Ctrl-C is noticed during every later step.
  cli::installInterruptHandler();
  steps::PlotStep plot("tonalyx-cli", false);
  // The plot step takes its own options out of argv before the remaining words are parsed.
  const std::vector<const char*> words = plot.takeOptions(argc, argv);
  if (!plot.usageError().empty()) return usageError(plot.usageError());
  const Options options = parseOptions(static_cast<int>(words.size()), words.data());
  if (!options.error.empty()) return usageError(options.error);
  if (options.help) {
    std::printf("%s%s%s\nWith --mml, after each conversion, on request:\n%s", kUsage, kHelp,
                plot.help(), cli::previewManual("preview").c_str());
    return kExitSuccess;
  }
  if (options.version) {
    std::printf("tonalyx-cli %s\n", TONALYX_VERSION);
    return kExitSuccess;
  }
  // Printed only when the analysis is going to run, after help and version have returned.
  if (options.pitchSortNote)
    std::fprintf(stderr,
                 "tonalyx-cli: --stagger turns the pitch sort off; a staggered track can only be "
                 "pitch-sorted at --unit 60\n");
  if (options.mml) {
    // The conversion's settings are checked before any analysis, so that a
    // refused tempo or volume costs no time; its message is the one
    // scorvane-cli gives.
    generator::GenerationControls check = options.conversion;
    // The settings read here and the path are thrown away; only a refusal matters.
    check.pathText = "check.dat";
    generator::GenerationSettings settings;
    std::string ignoredPath;
    if (const generator::SettingsRefusal refusal =
            generator::readGenerationSettings(check, settings, ignoredPath);
        refusal.refused()) {
      std::fprintf(stderr, "%s\n", refusal.message.c_str());
      return kExitJobFailed;
    }
  }
  // Checked here because the plot options were taken by the plot step, not by parseOptions.
  if (options.imitate && plot.wanted())
    return usageError("--imitate draws no pictures: the piano roll is drawn from a track file");
  // The pictures are limited to the same --start/--end part that the analysis takes.
  plot.setSoundPart(options.part);
  plot.prepare();
  const FilePipeline pipeline(options, plot);
  // A single file keeps the one-message output; anything else runs as a batch with a line per
  // file.
  return cli::namesOneFile(options.paths) ? runOneFile(options, pipeline)
                                          : runBatch(options, pipeline);
}
