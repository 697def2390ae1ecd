// Runs the built scorvane-render, and scorvane-cli's preview options, as a
// user would: what they write, print and exit with.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/wave_builder.h"

namespace {

using testing_support::readBytes;
using testing_support::readText;
using testing_support::runTool;
using testing_support::TempDir;
using testing_support::ToolResult;

constexpr char kPsgExample[] =
    "1 L%6\r\n2 L%6\r\n3 L%6\r\n\r\n"
    "1 V12O4A%38R%58\r\n2 R%96\r\n3 V8O5C%96\r\n"
    "1 R%3  ;TOTAL R%99\r\n2 R%3  ;TOTAL R%99\r\n3 R%3  ;TOTAL R%99\r\n";

ToolResult render(const TempDir& dir, const std::vector<std::string>& args) {
  return runTool(SCORVANE_RENDER, dir, args);
}

void writeText(const TempDir& dir, const std::string& name, const std::string& text) {
  testing_support::writeBytes(dir.file(name), {text.begin(), text.end()});
}

bool exists(const TempDir& dir, const std::string& name) {
  return std::filesystem::exists(dir.file(name));
}

std::vector<unsigned char> toneWave(double frequency, double seconds) {
  testing_support::WaveSpec spec;
  for (int n = 0; n < static_cast<int>(seconds * 44100); ++n)
    spec.samples.push_back(static_cast<std::int16_t>(
        std::lround(12000 * std::sin(2 * std::numbers::pi * frequency * n / 44100))));
  return testing_support::buildWave(spec);
}

// Renders the same text three ways: a plain run, one with `--vgm` alone, and one that asks for
// everything. The third run's `song.vgm` from the second run serves as the reference log.
TEST(ScorvaneRender, WritesThePreviewTheStemsAndTheLogBesideTheText) {
  TempDir dir;
  writeText(dir, "song.txt", kPsgExample);
  ToolResult result = render(dir, {"song.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "wrote song.preview.wav\n");
  EXPECT_EQ(result.err, "");
  // The expected size is a 44-byte header plus 62 × 735 two-byte samples (735 is 44100 / 60),
  // 91,184 bytes in all.
  EXPECT_EQ(readBytes(dir.file("song.preview.wav")).size(), 44u + 62u * 735u * 2u);
  EXPECT_FALSE(exists(dir, "song.vgm"));

  // Removed so that the check after the `--vgm` run shows that asking for a log alone writes no
  // preview.
  std::filesystem::remove(dir.file("song.preview.wav"));
  result = render(dir, {"--vgm", "-q", "song.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(exists(dir, "song.vgm"));
  EXPECT_FALSE(exists(dir, "song.preview.wav"));

  // Naming `--wav` and `--vgm=FILE` together must write both, and the stems must skip the muted
  // channel 2.
  result = render(dir, {"--wav", "--vgm=log.vgm", "--stems", "--mute", "2", "song.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out,
            "wrote song.preview.wav\nwrote song.preview.ch1.wav\nwrote song.preview.ch3.wav\n"
            "wrote log.vgm\n");
  // A log written under another name must hold exactly the bytes of the default-named one.
  EXPECT_EQ(readBytes(dir.file("log.vgm")), readBytes(dir.file("song.vgm")));
  EXPECT_FALSE(exists(dir, "song.preview.ch2.wav"));
}

TEST(ScorvaneRender, GivesTheSameBytesAsScorvaneCliPreview) {
  TempDir dir;
  // 15 frames of A4 at full scale, analysed at 1/15 s without stagger.
  std::vector<unsigned char> track;
  // Each frame is sixteen 4-byte words. The last two words of frame 14 become the file's final 8
  // bytes, which the tonalyx-cli test's `trailerOf` reads as staggerOff and storedUnit, here 1 and
  // 15.
  for (int frame = 0; frame < 15; ++frame) {
    testing_support::putU32(track, 65535);
    testing_support::putU32(track, 4400);
    for (int word = 2; word < 14; ++word) testing_support::putU32(track, 0);
    testing_support::putU32(track, frame == 14 ? 1 : 0);
    testing_support::putU32(track, frame == 14 ? 15 : 0);
  }
  testing_support::writeBytes(dir.file("song.dat"), track);
  // The same track goes through all three sources, and each time the renderer must reproduce
  // scorvane-cli's preview and log byte for byte.
  for (const char* source : {"psg", "scc", "fm"}) {
    const ToolResult cli = runTool(SCORVANE_CLI, dir,
                                   {"--source", source, "--tempo", "150/151000", "--compensation",
                                    "5", "--preview", "--vgm", "--stems", "song.dat"});
    ASSERT_EQ(cli.exitStatus, 0) << cli.err;
    // `rfind(prefix, 0) == 0` is a starts-with test: the success line must come before the first
    // "wrote".
    EXPECT_EQ(cli.out.rfind("終了しました\nwrote song.preview.wav\n", 0), 0u) << cli.out;
    // Reads the `song.txt` that the scorvane-cli run just wrote, so it must run after that call
    // within each loop pass.
    const ToolResult own = render(
        dir, {"--tempo", "150", "--compensation", "5", "--wav=r.wav", "--vgm=r.vgm", "song.txt"});
    ASSERT_EQ(own.exitStatus, 0) << own.err;
    EXPECT_EQ(readBytes(dir.file("r.wav")), readBytes(dir.file("song.preview.wav"))) << source;
    EXPECT_EQ(readBytes(dir.file("r.vgm")), readBytes(dir.file("song.vgm"))) << source;
    // The first stem's channel number depends on the source: ch9 for fm, ch4 for scc and ch1 for
    // psg.
    EXPECT_TRUE(exists(dir, std::string("song.preview.ch") +
                                (source[0] == 'f'   ? "9"
                                 : source[0] == 's' ? "4"
                                                    : "1") +
                                ".wav"));
  }
}

TEST(ScorvaneRender, AnUnreadableTextGetsOneLineAndWritesNothing) {
  TempDir dir;
  writeText(dir, "bad.txt", "1 C\r\n5 V1?\r\n");
  writeText(dir, "song.txt", kPsgExample);
  writeText(dir, "waves.txt", std::string(31 * 2, ' ') + "\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--vgm", "bad.txt"}, "bad.txt:2:5: unknown command '?'\n"},
      {{"missing.txt"}, "missing.txt: cannot read the file\n"},
      {{"--waves", "waves.txt", "song.txt"},
       "waves.txt:1: a waveform is 32 values from -128 to 127\n"},
      {{"--compare", "song.txt", "song.txt"}, nullptr},
      {{"--tempo", "74", "song.txt"}, "scorvane-render: tempo '74' is out of range 75..320\n"},
      {{"--compensation", "192", "song.txt"},
       "scorvane-render: compensation '192' is out of range 0..191\n"},
  };
  // Every case must exit with 1, print nothing on standard output and leave no preview or log
  // behind.
  for (const auto& c : cases) {
    const ToolResult result = render(dir, c.args);
    EXPECT_EQ(result.exitStatus, 1) << c.args.front();
    // The `--compare` case has no exact message to match, but like every case its error must still
    // contain a colon.
    if (c.message) {
      EXPECT_EQ(result.err, c.message);
    }
    EXPECT_NE(result.err.find(':'), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(exists(dir, "bad.preview.wav") || exists(dir, "bad.vgm") ||
                 exists(dir, "song.preview.wav"));
  }
  // Several texts: each is rendered if it can be, and the status says one was not.
  const ToolResult both = render(dir, {"bad.txt", "song.txt"});
  // One bad text among several sets status 1 without stopping the good one from being rendered.
  EXPECT_EQ(both.exitStatus, 1);
  EXPECT_TRUE(exists(dir, "song.preview.wav"));
}

TEST(ScorvaneRender, MalformedCommandLinesExitWith2) {
  TempDir dir;
  writeText(dir, "song.txt", kPsgExample);
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--mute", "x", "song.txt"},
                                               {"--solo=", "song.txt"},
                                               {"--stems=yes", "song.txt"},
                                               {"--wav=a.wav", "song.txt", "song.txt"},
                                               {"--bogus", "song.txt"}}) {
    const ToolResult result = render(dir, args);
    // `args.front()` is guarded because the first case passes no arguments at all.
    EXPECT_EQ(result.exitStatus, 2) << (args.empty() ? "" : args.front());
    EXPECT_NE(result.err.find("Usage: scorvane-render"), std::string::npos);
  }
  const ToolResult help = render(dir, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* word : {"--tempo", "--wav[=FILE]", "--vgm[=FILE]", "--stems", "--mute", "--solo",
                           "--waves", "--compare", "Examples:"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // scorvane-cli's own help must list the preview option, and a bad `--mute` value there is also a
  // usage error.
  EXPECT_NE(runTool(SCORVANE_CLI, dir, {"--help"}).out.find("--preview[=FILE]"), std::string::npos);
  EXPECT_EQ(runTool(SCORVANE_CLI, dir, {"--mute", "z", "x.dat"}).exitStatus, 2);
}

TEST(ScorvaneRender, CompareScoresTheRenderAgainstASound) {
  TempDir dir;
  writeText(dir, "song.txt", kPsgExample);
  ASSERT_EQ(render(dir, {"song.txt"}).exitStatus, 0);
  std::filesystem::rename(dir.file("song.preview.wav"), dir.file("same.wav"));
  testing_support::writeBytes(dir.file("other.wav"), toneWave(1000, 1.0));
  // `same.wav` is byte for byte the render of `song.txt`, so the score prints as 1.000, and no
  // preview is written since only `--vgm` was asked for.
  ToolResult result = render(dir, {"--compare", "same.wav", "--vgm", "song.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "wrote song.vgm\nsong.txt: similarity 1.000 to same.wav\n");
  result = render(dir, {"-q", "--compare", "other.wav", "--vgm", "song.txt"});
  ASSERT_EQ(result.out.rfind("song.txt: similarity ", 0), 0u) << result.out;
  // 21 is the length of "song.txt: similarity ", so the substring starts at the score itself.
  EXPECT_LT(std::stod(result.out.substr(21)), 0.2) << result.out;  // a 1 kHz tone is another sound
}

TEST(ScorvaneRender, AfterAConversionCompareAloneWritesNoPreview) {
  TempDir dir;
  writeText(dir, "song.txt", kPsgExample);
  ASSERT_EQ(render(dir, {"song.txt"}).exitStatus, 0);
  std::filesystem::rename(dir.file("song.preview.wav"), dir.file("voice.wav"));
  // tonalyx-cli turns the rendered preview into `voice.dat`, which scorvane-cli then converts to
  // `voice.txt` and compares against the same sound.
  ASSERT_EQ(runTool(TONALYX_CLI, dir, {"-q", "--no-stagger", "voice.wav"}).exitStatus, 0);
  const ToolResult result = runTool(SCORVANE_CLI, dir, {"--compare", "voice.wav", "voice.dat"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.rfind("終了しました\nvoice.txt: similarity ", 0), 0u) << result.out;
  EXPECT_FALSE(exists(dir, "voice.preview.wav"));
}

}  // namespace
