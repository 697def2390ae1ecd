/*
 * Runs a list of files through a work function on several threads at once, and prints each file's
 * result in the list's order. Arguments are first expanded: a folder is listed sorted, optionally
 * with its sub-folders, but without descending into symlinked folders. runBatch builds one
 * BatchRun shared by all workers. Each worker takes the next index under its mutex, does the work
 * outside it, then reports back, and a result is printed only once every earlier file is printed.
 * The calling thread is worker 0; after the other threads join come the totals, the advice lines
 * and the summary.
 */
#include "cli/batch.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/interrupt.h"

namespace cli {
namespace fs = std::filesystem;

// The bytes pass through unsigned char so that tolower gets no negative value. The dot is part of
// the extension: "Song.WAV" gives ".wav".
bool hasExtension(const fs::path& file, const std::string& extension) {
  std::string own = file.extension().string();
  std::transform(own.begin(), own.end(), own.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return own == extension;
}

// With the error_code overload, a path that cannot be examined counts as not a folder, so a single
// missing file still counts as one file.
bool namesOneFile(const std::vector<std::string>& arguments) {
  std::error_code ignored;
  return arguments.size() == 1 && !fs::is_directory(arguments.front(), ignored);
}

namespace {

void collectFolder(const fs::path& folder, bool recursive, const FileFilter& wanted,
                   std::vector<std::string>& files) {
  // Entries are gathered and sorted before use, so the order does not depend on how the directory
  // lists them; a listing error ends the loop and keeps what was already found.
  std::vector<fs::path> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    std::error_code ignored;
    if (fs::is_directory(entry, ignored)) {
      // is_directory follows links but is_symlink does not, so linked folders are skipped, which
      // keeps a link loop from recursing without end.
      if (recursive && !fs::is_symlink(entry, ignored)) collectFolder(entry, true, wanted, files);
    } else if (fs::is_regular_file(entry, ignored) && wanted(entry)) {
      files.push_back(entry.string());
    }
  }
}

}  // namespace

std::vector<std::string> expandArguments(const std::vector<std::string>& arguments, bool recursive,
                                         const FileFilter& wanted) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    std::error_code ignored;
    // Only files found inside folders go through `wanted`; a file named directly is always kept.
    if (fs::is_directory(argument, ignored))
      collectFolder(argument, recursive, wanted, files);
    else
      files.push_back(argument);
  }
  return files;
}

int exitStatusFor(const BatchTotals& totals) {
  return totals.failed == 0 && totals.notStarted == 0 ? 0 : 1;
}

int workersFor(int requested, std::size_t files) {
  // hardware_concurrency may return 0, hence the floor of 1. Example: requested 0 on 8 threads
  // with 3 files gives 3; 0 files gives 1.
  const int available = std::max(1u, std::thread::hardware_concurrency());
  const int wanted = requested > 0 ? requested : available;
  return static_cast<int>(std::clamp<std::size_t>(files, 1, static_cast<std::size_t>(wanted)));
}

namespace {

// The shared state of a running batch: the next file to hand out, the results
// waiting for their turn to be printed, and the progress line.
class BatchRun {
 public:
  // files_ and settings_ are references, so both must outlive the run, as runBatch's arguments do.
  BatchRun(const std::vector<std::string>& files, const BatchSettings& settings)
      : files_(files), settings_(settings), outcomes_(files.size()), finished_(files.size()) {}

  // The next file's index, or -1 when there is none or Ctrl-C was pressed.
  long next() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Files already handed out still finish after Ctrl-C; those never handed out count as not
    // started.
    if (interrupted() || nextFile_ >= files_.size()) return -1;
    return static_cast<long>(nextFile_++);
  }

  void report(std::size_t index, FileOutcome outcome) {
    const std::lock_guard<std::mutex> lock(mutex_);
    outcomes_[index] = std::move(outcome);
    finished_[index] = true;
    ++finishedCount_;
    // The progress line is erased first and redrawn after, and all of this is under the mutex, so
    // no result line gets mixed with it or with another thread's output.
    clearProgress();
    // Prints the unbroken run of finished files from printed_. Example with files 0, 1, 2: if 2
    // finishes first nothing prints; 0 then prints alone; when 1 finishes, 1 and 2 print.
    for (; printed_ < files_.size() && finished_[printed_]; ++printed_) print(printed_);
    drawProgress();
  }

  // Reads without the lock, so it is called only after every worker has joined.
  BatchTotals totals() const {
    BatchTotals totals;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (!finished_[i])
        ++totals.notStarted;
      else if (outcomes_[i].succeeded)
        ++totals.done;
      else
        ++totals.failed;
    }
    return totals;
  }

  void printAdvice() const {
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (finished_[i] && !outcomes_[i].advice.empty())
        std::fprintf(stderr, "%s: %s\n", files_[i].c_str(), outcomes_[i].advice.c_str());
  }

  void start() { drawProgress(); }
  void end() { clearProgress(); }

 private:
  void print(std::size_t i) {
    const FileOutcome& outcome = outcomes_[i];
    // Failures always print, on stderr; successes print on stdout unless quiet. The report text
    // goes to stdout in both cases.
    if (!outcome.succeeded || !settings_.quiet) {
      std::FILE* stream = outcome.succeeded ? stdout : stderr;
      std::fprintf(stream, "%s: %s\n", files_[i].c_str(), outcome.message.c_str());
      std::fflush(stream);
    }
    std::fputs(outcome.report.c_str(), stdout);
    std::fflush(stdout);
  }

  void drawProgress() {
    if (!settings_.showProgress) return;
    const double spent = std::chrono::duration<double>(Clock::now() - started_).count();
    std::string left = "time left unknown";
    if (finishedCount_ > 0) {
      const double perFile = spent / static_cast<double>(finishedCount_);
      // Average time per finished file times the files left. Example: 3 of 10 done in 12 s gives 4
      // s each, so "about 28 s left".
      const double remaining = perFile * static_cast<double>(files_.size() - finishedCount_);
      left = "about " + std::to_string(static_cast<long>(std::ceil(remaining))) + " s left";
    }
    // "\r" returns to the start of the line and "\x1b[K" erases what an earlier, longer line left
    // behind.
    std::fprintf(stderr, "\r%zu of %zu files, %s\x1b[K", finishedCount_, files_.size(),
                 left.c_str());
    std::fflush(stderr);
    progressShown_ = true;
  }

  void clearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    progressShown_ = false;
  }

  using Clock = std::chrono::steady_clock;
  const std::vector<std::string>& files_;
  const BatchSettings& settings_;
  std::mutex mutex_;
  std::vector<FileOutcome> outcomes_;
  std::vector<bool> finished_;
  std::size_t nextFile_ = 0;
  std::size_t printed_ = 0;
  std::size_t finishedCount_ = 0;
  bool progressShown_ = false;
  Clock::time_point started_ = Clock::now();
};

void printSummary(const BatchTotals& totals, bool quiet) {
  const bool allDone = exitStatusFor(totals) == 0;
  // Example of the stopped form: "stopped: 3 done, 1 failed, 6 not started", on stderr.
  if (allDone && quiet) return;
  std::string line =
      std::to_string(totals.done) + " done, " + std::to_string(totals.failed) + " failed";
  if (totals.notStarted > 0)
    line = "stopped: " + line + ", " + std::to_string(totals.notStarted) + " not started";
  std::fprintf(allDone ? stdout : stderr, "%s\n", line.c_str());
}

}  // namespace

BatchTotals runBatch(const std::vector<std::string>& files, const FileWork& work,
                     const BatchSettings& settings) {
  BatchRun run(files, settings);
  run.start();
  const auto workerLoop = [&](int worker) {
    for (long index = run.next(); index >= 0; index = run.next())
      run.report(static_cast<std::size_t>(index), work(static_cast<std::size_t>(index), worker));
  };
  std::vector<std::thread> threads;
  // Starts workers - 1 extra threads, so with workers of 1 or less every file runs on the calling
  // thread.
  for (int worker = 1; worker < settings.workers; ++worker)
    threads.emplace_back(workerLoop, worker);
  workerLoop(0);
  for (std::thread& thread : threads) thread.join();
  run.end();
  const BatchTotals totals = run.totals();
  // Flushes stdout before the advice and summary go to stderr, so a shared terminal shows them
  // after the results.
  std::fflush(stdout);
  run.printAdvice();
  printSummary(totals, settings.quiet);
  return totals;
}

}  // namespace cli
