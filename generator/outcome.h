#pragma once
// How a conversion, or a step of one, ended, beside its one message: callers
// decide on the value, never on the text.

#include <string>

namespace generator {

enum class ConversionOutcome {
  finished,            // the MML text is written
  refused,             // a settings check; the message carries the exclamation icon
  staggeredPitchSort,  // a staggered track with pitch sort on: without either it converts
  failed,              // no data, too much, another unit, a file that cannot be read or written
};

struct StepResult {
  ConversionOutcome outcome = ConversionOutcome::finished;
  std::string message;  // empty when finished
  bool ok() const { return outcome == ConversionOutcome::finished; }
};

}  // namespace generator
