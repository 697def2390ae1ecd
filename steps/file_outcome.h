#pragma once
// What a step made of one file: whether it succeeded, its one-line message
// and the lines that go with it. A batch prints one of these a file.

#include <string>

namespace steps {

struct FileOutcome {
  bool succeeded = false;
  std::string message;  // one line, without the path
  // How to get round a refusal, when there is a way; in a batch these lines
  // ("PATH: advice") come together before the summary.
  std::string advice;
  // Further lines for standard output after the file's line, each ending in
  // a line feed: the files a preview wrote, a comparison figure.
  std::string report;
};

}  // namespace steps
