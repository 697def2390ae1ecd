// The comparison figure separates a right render from a wrong one.

#include "player/compare.h"

#include <gtest/gtest.h>

#include <random>

#include "player_fixture.h"

namespace player {
namespace {

using testing_support::renderText;

TEST(Compare, SeparatesARightRenderFromASemitoneOffOneAndFromNoise) {
  const std::string tune = "1 V15 O4 C8 E8 G8 O5C8 O4A4 F4 D2\n2 V11 O3 C2 F2\n";
  const std::vector<std::int16_t> original = renderText(tune, false).mix;
  const std::vector<std::int16_t> right = renderText(tune, false).mix;
  const std::vector<std::int16_t> off =
      renderText("1 V15 O4 C+8 F8 G+8 O5C+8 O4A+4 F+4 D+2\n2 V11 O3 C+2 F+2\n", false).mix;
  std::vector<std::int16_t> noise(original.size());
  // A fixed seed makes the noise, and so the score, the same on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(-8000, 8000);
  for (auto& sample : noise) sample = static_cast<std::int16_t>(value(random));

  // The same text renders the same samples, so the score is exactly 1.
  EXPECT_DOUBLE_EQ(spectralSimilarity(original, right), 1.0);
  const double semitone = spectralSimilarity(original, off);
  const double white = spectralSimilarity(original, noise);
  EXPECT_LT(semitone, 0.6) << white;
  EXPECT_LT(white, 0.2) << semitone;
  // An empty render scores 0.
  EXPECT_EQ(spectralSimilarity(original, {}), 0.0);  // a silent preview
  // An all-zero original also scores 0 against a real render.
  EXPECT_EQ(spectralSimilarity(std::vector<std::int16_t>(44100), right), 0.0);
}

}  // namespace
}  // namespace player
