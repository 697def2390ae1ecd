/*
 * Checks cli::parseCommandLine against a fixed option table and cli::readCount against a table of
 * count strings. The parse helper puts a program name in front of the given words, so each test
 * lists only the words a user would type. The parser is expected to keep options in the order they
 * were given, as name and value pairs, and to put everything else into arguments. A malformed word
 * shows up as a non-empty error rather than an exception.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// In the tests, tempo always takes a value, even one that begins with a dash; quiet takes none and
// also answers to -q; stagger and no-stagger are independent flags.
const std::vector<OptionSpec> kSpecs = {
    {"tempo", true}, {"quiet", false, 'q'}, {"stagger", false}, {"no-stagger", false}};

CommandLine parse(std::vector<const char*> words) {
  // The first word stands in the argv[0] slot and is not expected to appear in options or
  // arguments.
  words.insert(words.begin(), "tool");
  return parseCommandLine(static_cast<int>(words.size()), words.data(), kSpecs);
}

TEST(CommandLine, TakesValuesAsTheyStand) {
  // The parse gives four options in this order: tempo "-120", tempo "120/120500", tempo "" from
  // the bare equals sign, then quiet from -q. Repeated options are all kept.
  const auto line = parse({"--tempo", "-120", "--tempo=120/120500", "--tempo=", "-q", "a.dat"});
  ASSERT_EQ(line.error, "");
  ASSERT_EQ(line.options.size(), 4u);
  EXPECT_EQ(line.options[0].second, "-120");
  EXPECT_EQ(line.options[1].second, "120/120500");
  EXPECT_EQ(line.options[2].second, "");
  EXPECT_EQ(line.options[3].first, "quiet");
  EXPECT_EQ(line.arguments, std::vector<std::string>{"a.dat"});
}

TEST(CommandLine, KeepsOrderAndEndsOptionsAtDoubleDash) {
  // Both stagger flags are kept and nothing is merged. After "--", even "--quiet" and a lone "-"
  // are arguments.
  const auto line = parse({"--stagger", "--no-stagger", "--", "--quiet", "-"});
  ASSERT_EQ(line.error, "");
  ASSERT_EQ(line.options.size(), 2u);
  EXPECT_EQ(line.options[1].first, "no-stagger");
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"--quiet", "-"}));
}

TEST(CommandLine, AnOptionalValueComesOnlyAfterAnEqualsSign) {
  const std::vector<OptionSpec> specs = {{"preview", false, 0, true}};
  // A bare "--preview" does not take the following word, so song.dat stays an argument.
  std::vector<const char*> words = {"tool", "--preview", "song.dat", "--preview=a.wav"};
  const auto line = parseCommandLine(static_cast<int>(words.size()), words.data(), specs);
  ASSERT_EQ(line.error, "");
  ASSERT_EQ(line.options.size(), 2u);
  EXPECT_EQ(line.options[0], (std::pair<std::string, std::string>{"preview", ""}));
  EXPECT_EQ(line.options[1], (std::pair<std::string, std::string>{"preview", "a.wav"}));
  EXPECT_EQ(line.arguments, std::vector<std::string>{"song.dat"});
}

TEST(CommandLine, ReportsMalformedWords) {
  // The four failures are an unknown long option, an unknown short letter, a required value
  // missing at the end, and a value given to a flag.
  EXPECT_NE(parse({"--unknown"}).error, "");
  EXPECT_NE(parse({"-x"}).error, "");
  EXPECT_NE(parse({"--tempo"}).error, "");
  EXPECT_NE(parse({"--quiet=yes"}).error, "");
}

TEST(CommandLine, CountsAreDigitsUpToTheLimitWithOneMessage) {
  const struct {
    const char* value;
    int count;  // -1: refused
  } cases[] = {{"0", 0},      {"8", 8}, {"0012", 12}, {"1024", 1024}, {"1025", -1}, {"9999", -1},
               {"10000", -1}, {"", -1}, {"-1", -1},   {"+2", -1},     {"2 ", -1},   {"x", -1}};
  for (const auto& c : cases) {
    // The sentinel -7 shows that a refused string leaves count as it was.
    int count = -7;
    const std::string problem = readCount("jobs", c.value, count);
    if (c.count < 0) {
      EXPECT_EQ(problem,
                std::string("--jobs must be a whole number from 0 to 1024, not '") + c.value + "'");
      EXPECT_EQ(count, -7) << c.value;
    } else {
      EXPECT_EQ(problem, "") << c.value;
      EXPECT_EQ(count, c.count) << c.value;
    }
  }
}

}  // namespace
}  // namespace cli
