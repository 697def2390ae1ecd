#pragma once
// One conversion of a track file into MML text: settings and their checks,
// loading, pitch sort, quantisation, the writer, and one closing message.

#include <cstdint>
#include <memory>
#include <string>

#include "generator/outcome.h"
#include "generator/quantiser.h"
#include "generator/settings.h"

namespace generator {

// What the chip plays, as the last successful conversion worked it out: the
// event grid the MML text was written from, and what it takes to place it in time.
struct PlayedTrack {
  EventGrid grid;
  GenerationSettings settings;  // soundingUnit gives the frames per second
  std::int32_t frameCount = 0;  // the track's frames; the grid holds a few silent ones more
  bool staggered = false;       // channel c starts c % (60 / unit) sixtieths late
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // The conversion's one message; `exclamation` for the settings checks.
  virtual void showMessage(const std::string& text, bool exclamation) = 0;
};

// One per program. Holds the values the window shows when it opens.
// A sink for callers that only want the conversion's one message.
class KeptMessage : public MessageSink {
 public:
  void showMessage(const std::string& text, bool) override { text_ = text; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class Generator {
 public:
  explicit Generator(MessageSink& sink);
  ~Generator();
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;

  // Runs synchronously to its one message: "終了しました" or what went wrong,
  // and returns how it ended.
  ConversionOutcome runConversion(const GenerationControls& controls);

  std::int32_t tempo() const;          // starts at 120
  std::int32_t volumePercent() const;  // starts at 100
  std::int32_t compensation() const;   // starts at 0
  // The MML file the last successful conversion wrote.
  const std::string& lastOutputPath() const;
  // Empty (no frames) until a conversion succeeds.
  const PlayedTrack& lastPlayedTrack() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace generator
