#include "analyser/analysis_job.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "analyser/decomposition.h"
#include "analyser/fast/parallel_decomposition.h"
#include "analyser/messages.h"
#include "analyser/progress.h"
#include "analyser/sine_table.h"
#include "analyser/wave_reader.h"
#include "track/block_list.h"
#include "track/file_messages.h"
#include "track/path_rules.h"
#include "track/track_format.h"
#include "track/whole_file.h"

namespace analyser {

AnalysisSettings readAnalysisSettings(const AnalysisControls& controls) {
  AnalysisSettings settings;
  const int unit = controls.unit;
  settings.soundingUnit = unit == 20 || unit == 30 || unit == 60 ? unit : 15;
  settings.samplesPerFrame = 44'100 / settings.soundingUnit;
  settings.stagger = controls.stagger ? 1 : 0;
  settings.passCount = controls.optimise ? 4 : 1;
  return settings;
}

// Everything that outlives a single job: the flags the hosts see, the blocks,
// and the large tables, which are cleared by each job rather than reallocated.
struct Analyser::State : ProgressHooks {
  State(JobHost& h, Clock& c, std::size_t memoryBudget)
      : host(h),
        clock(c),
        blocks(memoryBudget),
        table(std::make_unique<SineCosineTable>()),
        tables(std::make_unique<ResultTables>()),
        trackRecords(std::size_t{kMaxFrames} * track::kRecordBytes) {}

  JobOutcome runJob(const AnalysisControls& controls, const SoundInMemory* sound);

  bool cancelRequested() override { return cancel; }
  void refresh(double remainingSeconds) override {
    if (progressOpen) host.updateProgress(remainingSeconds);
  }
  void pump() override { host.pumpEvents(); }

  void closeProgressIfOpen() {
    if (!progressOpen) return;
    progressOpen = false;  // first, so a host that reports the closing finds it done
    host.closeProgress();
  }

  JobHost& host;
  Clock& clock;
  track::BlockList blocks;
  bool busy = false;
  bool cancel = false;
  bool progressOpen = false;
  int threadCount = 0;
  SimdTarget simdTarget = bestSimdTarget();
  bool literalMethods = false;
  std::string lastOutputPath;
  std::unique_ptr<SineCosineTable> table;
  std::unique_ptr<ResultTables> tables;
  std::vector<unsigned char> trackRecords;
  // The fast engine of the last job, kept for the next one of the same frame
  // length: its tables take longer to build than a short sound takes to
  // analyse, and they depend on nothing else (the sine table is the same at
  // every job). Dropped when the threads or the instruction set change.
  std::unique_ptr<ParallelDecomposition> fastEngine;

 private:
  std::string readSound(const std::string& path, const SoundInMemory* sound,
                        track::FileBuffer& file);
  std::string copySound(std::string_view bytes, track::FileBuffer& file);
  bool allocateSignal(std::uint32_t sampleCount, std::int32_t*& signal, std::int32_t*& saved);
  bool prepareFastEngine(const AnalysisSettings& settings);
  bool decompose(const DecompositionInput& input, ProgressStep& progress);
  void beginRunning(ProgressStep& progress);
  std::string writeTrack(const std::string& outputPath, const AnalysisSettings& settings,
                         std::int32_t frameCount);
  JobOutcome refuse(const char* message);
  JobOutcome finish(std::string errorText, JobOutcome failure = JobOutcome::failed);
  JobOutcome endStopped();
};

namespace {

void packTrackRecords(const ResultTables& tables, std::int32_t frameCount,
                      const AnalysisSettings& settings, unsigned char* records) {
  for (int v = 0; v < track::kPairsPerRecord; ++v)
    for (std::int32_t m = 0; m < frameCount; ++m)
      track::writePair(records, static_cast<std::size_t>(m), v,
                       {tables.voiceAmplitudes[m][v], tables.voiceFrequencies[m][v]});
  track::writeTrailer(records, static_cast<std::size_t>(frameCount),
                      {1 - settings.stagger, settings.soundingUnit});
}

}  // namespace

JobOutcome Analyser::State::runJob(const AnalysisControls& controls, const SoundInMemory* sound) {
  const AnalysisSettings settings = readAnalysisSettings(controls);
  if (busy) return JobOutcome::turnedAway;  // entered again from the pumping of the running job

  const std::int64_t counterFrequency = clock.counterFrequency();
  if (counterFrequency <= 0) return refuse(kNoCounter);
  const std::string path =
      sound != nullptr ? std::string() : track::trimTrailingWhitespace(controls.pathText);
  if (sound == nullptr && !track::endsWithLetters(path, "wav")) return refuse(kSpecifyWave);
  const std::string outputPath =
      sound != nullptr ? sound->trackPath : track::replaceLastCharacters(path, 4, ".dat");

  track::FileBuffer file;
  WaveLayout layout;
  if (std::string error = readSound(path, sound, file); !error.empty()) return finish(error);
  if (const WaveCheck check = parseWave(file.data, file.length, layout); !check.usable())
    return finish(check.message, check.inAnotherForm() ? JobOutcome::soundInAnotherForm
                                 : check.status == WaveStatus::tooLong ? JobOutcome::soundTooLong
                                                                       : JobOutcome::failed);
  std::int32_t* signalBuffer = nullptr;
  std::int32_t* savedSignal = nullptr;
  if (!allocateSignal(layout.sampleCount, signalBuffer, savedSignal))
    return finish(track::kCannotAllocate);

  buildSineCosineTable(*table);
  if (!literalMethods && !prepareFastEngine(settings)) return finish(track::kCannotAllocate);
  const std::int32_t frameCount =
      prepareSignal(file.data, layout, settings.samplesPerFrame, signalBuffer);
  tables->clear();
  std::fill(trackRecords.begin(), trackRecords.end(), 0);

  ProgressStep progress(clock, counterFrequency, *this, settings.passCount, frameCount);
  beginRunning(progress);
  std::copy_n(signalBuffer, std::size_t{layout.sampleCount} + kLeadIn + kTail, savedSignal);
  const DecompositionInput input{settings, frameCount, layout.sampleCount, signalBuffer,
                                 savedSignal};
  if (!decompose(input, progress)) return endStopped();
  return finish(writeTrack(outputPath, settings, frameCount));
}

std::string Analyser::State::readSound(const std::string& path, const SoundInMemory* sound,
                                       track::FileBuffer& file) {
  return sound != nullptr ? copySound(sound->waveBytes, file)
                          : track::readWholeFile(blocks, path, track::kStandardSlack, file);
}

// The bytes go into a block as a file's would, with the same zeroed slack, so
// that the memory budget and everything after this point see no difference.
std::string Analyser::State::copySound(std::string_view bytes, track::FileBuffer& file) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - track::kStandardSlack)
    return track::kCannotAllocate;
  const auto length = static_cast<std::uint32_t>(bytes.size());
  auto* block = static_cast<unsigned char*>(blocks.allocBlock(length + track::kStandardSlack));
  if (block == nullptr) return track::kCannotAllocate;
  std::memcpy(block, bytes.data(), length);
  std::memset(block + length, 0, track::kStandardSlack);
  file.data = block;
  file.length = length;
  return {};
}

bool Analyser::State::allocateSignal(std::uint32_t sampleCount, std::int32_t*& signal,
                                     std::int32_t*& saved) {
  // Far more room than the margins need, as the blocks have always been sized.
  const std::uint32_t bytes = (sampleCount + kSignalBlockSlack) * 4;
  signal = static_cast<std::int32_t*>(blocks.allocBlock(bytes));
  if (signal != nullptr) saved = static_cast<std::int32_t*>(blocks.allocBlock(bytes));
  return saved != nullptr;
}

// The fast engine's tables and working room, a few megabytes, are taken with the
// signal blocks, before anything runs; without them the job ends as without those.
bool Analyser::State::prepareFastEngine(const AnalysisSettings& settings) {
  if (fastEngine && fastEngine->frameLength() == settings.samplesPerFrame) return true;
  fastEngine.reset();
  try {
    fastEngine = std::make_unique<ParallelDecomposition>(*table, settings.samplesPerFrame,
                                                         threadCount, simdTarget);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool Analyser::State::decompose(const DecompositionInput& input, ProgressStep& progress) {
  if (!literalMethods) return fastEngine->run(input, progress, *tables);
  LiteralVoiceMethods methods(*table);
  return decomposeVoices(input, methods, progress, *tables);
}

void Analyser::State::beginRunning(ProgressStep& progress) {
  progress.start();
  progressOpen = host.openProgress();
  cancel = false;
  busy = true;
}

std::string Analyser::State::writeTrack(const std::string& outputPath,
                                        const AnalysisSettings& settings, std::int32_t frameCount) {
  packTrackRecords(*tables, frameCount, settings, trackRecords.data());
  std::string error = track::writeWholeFile(
      outputPath, trackRecords.data(), static_cast<std::size_t>(frameCount) * track::kRecordBytes);
  if (error.empty()) lastOutputPath = outputPath;
  return error;
}

// The two input checks, before anything is read.
JobOutcome Analyser::State::refuse(const char* message) {
  host.showMessage(message, true);
  return JobOutcome::refused;
}

// Every way out after the file was read: release, one message, then idle.
JobOutcome Analyser::State::finish(std::string errorText, JobOutcome failure) {
  closeProgressIfOpen();
  blocks.allocBlock(0);
  const JobOutcome outcome = errorText.empty() ? JobOutcome::finished : failure;
  if (errorText.empty()) errorText = kFinished;
  host.showMessage(errorText, false);
  busy = false;
  return outcome;
}

JobOutcome Analyser::State::endStopped() {
  // Whoever asked to stop has closed the display already; nothing is written.
  closeProgressIfOpen();
  blocks.allocBlock(0);
  host.showMessage(kStopped, false);
  busy = false;
  return JobOutcome::stopped;
}

Analyser::Analyser(JobHost& host, Clock& clock, std::size_t memoryBudget)
    : state_(std::make_unique<State>(host, clock, memoryBudget)) {}

Analyser::~Analyser() = default;

JobOutcome Analyser::runAnalysisJob(const AnalysisControls& controls) {
  return state_->runJob(controls, nullptr);
}

JobOutcome Analyser::runAnalysisJob(const AnalysisControls& controls, const SoundInMemory& sound) {
  return state_->runJob(controls, &sound);
}

void Analyser::requestStop() {
  state_->cancel = true;
  state_->closeProgressIfOpen();
}

void Analyser::progressClosed() {
  state_->cancel = true;
  state_->progressOpen = false;
}

bool Analyser::busy() const {
  return state_->busy;
}

void Analyser::setThreadCount(int threads) {
  if (threads != state_->threadCount) state_->fastEngine.reset();
  state_->threadCount = threads;
}

void Analyser::setSimdTarget(SimdTarget target) {
  if (target != state_->simdTarget) state_->fastEngine.reset();
  state_->simdTarget = target;
}

void Analyser::setLiteralMethods(bool literal) {
  state_->literalMethods = literal;
}

const std::string& Analyser::lastOutputPath() const {
  return state_->lastOutputPath;
}

}  // namespace analyser
