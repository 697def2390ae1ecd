/*
 * Checks that parseTime accepts plain seconds, m:ss and h:mm:ss with up to three decimals and
 * rejects malformed text, and that lengthText prints minutes, seconds and thousandths.
 */
#include "sound/time_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeText, TakesTheWaysPeopleWriteAPlaceInASound) {
  const struct {
    const char* text;
    double seconds;
  } good[] = {
      {"0", 0},          {"90", 90},          {"90.5", 90.5},
      {"1:30", 90},      {"1:30.250", 90.25}, {"0:05.1", 5.1},
      {"45:00", 2'700},  {"1:02:30", 3'750},  {"12:00.000", 720},
      {"125:00", 7'500}, {"0:00:01.5", 1.5},
  };
  for (const auto& c : good) {
    const auto parsed = sound::parseTime(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_NEAR(*parsed, c.seconds, 1e-9) << c.text;
  }
  // Rejected: empty or signed text, one-digit fields after a colon, seconds of 60, stray or extra
  // colons, unit suffixes, commas, leading spaces, a trailing dot, hex, exponents and seven
  // decimals.
  for (const char* bad : {"", "-5", "1:5", "1:60", "1:30:", ":30", "1::30", "1:02:03:04", "1.2.3",
                          "90s", "1,5", " 90", "1:30.", "1:2:30", "0x10", "1e3", "5.1234567"}) {
    EXPECT_FALSE(sound::parseTime(bad).has_value()) << "'" << bad << "'";
  }
}

TEST(TimeText, PrintsMinutesSecondsAndThousandths) {
  EXPECT_EQ(sound::lengthText(0), "0:00.000");
  EXPECT_EQ(sound::lengthText(1.5), "0:01.500");
  // 59.9996 rounds to 60.000 seconds, which carries into a whole minute.
  EXPECT_EQ(sound::lengthText(59.9996), "1:00.000");
  EXPECT_EQ(sound::lengthText(2'700.25), "45:00.250");
}

}  // namespace
