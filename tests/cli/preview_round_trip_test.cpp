// The whole way round: a steady tone analysed by tonalyx-cli, converted by
// scorvane-cli for each chip with its preview, and the preview analysed
// again keeps voice 0 within a semitone of the tone.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"

namespace {

using testing_support::runTool;
using testing_support::TempDir;
using testing_support::ToolResult;

// Voice 0's median frequency from tonalyx-cli --summary.
double voice0Median(const std::string& summary) {
  std::istringstream lines(summary);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string voice;
    double frequency = 0;
    if (words >> voice >> frequency && voice == "0") return frequency;
  }
  return 0;
}

TEST(PreviewRoundTrip, KeepsVoice0WithinASemitoneForEverySource) {
  TempDir dir;
  for (const double tone : {220.0, 440.0, 659.3}) {
    testing_support::WaveSpec spec;
    for (int n = 0; n < 3 * 44100; ++n)
      spec.samples.push_back(static_cast<std::int16_t>(
          std::lround(12000 * std::sin(2 * std::numbers::pi * tone * n / 44100))));
    testing_support::writeBytes(dir.file("tone.wav"), testing_support::buildWave(spec));
    ASSERT_EQ(runTool(TONALYX_CLI, dir, {"-q", "--no-stagger", "tone.wav"}).exitStatus, 0);
    for (const char* source : {"psg", "scc", "fm"}) {
      const ToolResult convert =
          runTool(SCORVANE_CLI, dir, {"-q", "--source", source, "--preview", "tone.dat"});
      ASSERT_EQ(convert.exitStatus, 0) << convert.err;
      const ToolResult again = runTool(TONALYX_CLI, dir, {"--summary", "tone.preview.wav"});
      ASSERT_EQ(again.exitStatus, 0) << again.err;
      const double heard = voice0Median(again.out);
      EXPECT_LT(std::abs(12 * std::log2(heard / tone)), 1.0) << source << ' ' << tone << '\n'
                                                             << again.out;
    }
  }
}

}  // namespace
