#pragma once
// Many files in one call: the arguments are expanded into files, the files
// are worked on by a few workers at once, and every file's result becomes one
// line "PATH: message", printed in the order of the files, followed by a line
// that sums up. A progress line on a terminal shows the files done of all and
// the time left; after Ctrl-C no further file is started.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "steps/file_outcome.h"

namespace cli {

// Whether a file found in a folder is one the tool works on.
using FileFilter = std::function<bool(const std::filesystem::path&)>;

// A folder filter: whether the file's extension, with ASCII letters lowered,
// is `extension` (".wav").
bool hasExtension(const std::filesystem::path& file, const std::string& extension);

// True when the arguments are one path that is not a folder: the tool then
// behaves exactly as it did before batches, with its one-line message.
bool namesOneFile(const std::vector<std::string>& arguments);

// A file stays as given (whether it exists or not: its job says what is
// wrong); a folder stands for the files in it that `wanted` accepts, sorted by
// name, and with `recursive` for those in its sub-folders too.
std::vector<std::string> expandArguments(const std::vector<std::string>& arguments, bool recursive,
                                         const FileFilter& wanted);

// What one file came to, as the steps report it.
using steps::FileOutcome;

// The work for the file at `index` of the batch's files. `worker` (0 to
// workers - 1) picks the caller's per-worker state: no two files run on the
// same worker at once.
using FileWork = std::function<FileOutcome(std::size_t index, int worker)>;

struct BatchSettings {
  int workers = 1;
  bool quiet = false;         // no lines for files that succeeded, no summary when all did
  bool showProgress = false;  // draw the progress line on standard error
};

struct BatchTotals {
  int done = 0;
  int failed = 0;
  int notStarted = 0;  // left after Ctrl-C
};

BatchTotals runBatch(const std::vector<std::string>& files, const FileWork& work,
                     const BatchSettings& settings);

// 0 when every file succeeded, 1 otherwise.
int exitStatusFor(const BatchTotals& totals);

// Workers for a batch: `requested` (0 for one per hardware thread), never more
// than there are files.
int workersFor(int requested, std::size_t files);

}  // namespace cli
