// What the sound output reads: the crossfades of every change, a new sound
// taking over only where it is ready, the loop, the frame heard; the preview
// rendered from the cursor while it plays; and a machine without an output.

#include "studio/playback.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "player/mml_reader.h"
#include "studio/preview_render.h"
#include "studio/sound_mixer.h"

namespace studio {
namespace {

using Which = SoundMixer::Which;
constexpr int kFade = SoundMixer::kFadeFrames;

// Stereo frames whose left value is the frame number (mod 30,000) plus
// `offset`, and right its negation.
std::shared_ptr<const PlaySound> numbered(int frames, int offset) {
  std::vector<std::int16_t> samples;
  for (int f = 0; f < frames; ++f) {
    samples.push_back(static_cast<std::int16_t>((f + offset) % 30'000));
    samples.push_back(static_cast<std::int16_t>(-((f + offset) % 30'000)));
  }
  return std::make_shared<const PlaySound>(std::move(samples), 2);
}

std::shared_ptr<const PlaySound> constant(int frames, std::int16_t value) {
  return std::make_shared<const PlaySound>(std::vector<std::int16_t>(frames, value), 1);
}

std::vector<std::int16_t> read(SoundMixer& mixer, int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  mixer.read(out.data(), frames);
  return out;
}

// The largest step between neighbouring left samples: a click is a jump.
int largestStep(const std::vector<std::int16_t>& stereo) {
  int largest = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2)
    largest = std::max(largest, std::abs(stereo[i] - stereo[i - 2]));
  return largest;
}

TEST(SoundMixer, SwitchingSourcesCrossfadesAndKeepsThePosition) {
  SoundMixer mixer;
  mixer.setSound(Which::original, numbered(88'200, 0));
  mixer.setSound(Which::preview, numbered(88'200, 10'000));
  mixer.seek(12'050);
  mixer.startStream();
  std::vector<std::int16_t> heard = read(mixer, 1'000);
  EXPECT_EQ(heard[0], 0) << "a stream fades in from silence";
  EXPECT_EQ(heard[2 * 900], 12'050 + 900 + 10'000);
  EXPECT_EQ(heard[2 * 900 + 1], -(12'050 + 900 + 10'000));

  mixer.select(Which::original);
  heard = read(mixer, 1'000);
  // From 10,000 above the original to the original itself, in a fade's time.
  EXPECT_LT(largestStep(heard), 10'000 / kFade + 3);
  EXPECT_EQ(heard[2 * 600], 13'050 + 600) << "the original goes on where the preview was";
  EXPECT_EQ(mixer.frame(), 14'050);
  EXPECT_EQ(mixer.soundFrameAt(1'700), 13'750) << "no jump in the position heard";
}

TEST(SoundMixer, ANewSoundTakesOverOnlyWhereItIsReadyAndTheOldPlaysUntilThen) {
  SoundMixer mixer;
  mixer.setSound(Which::preview, constant(44'100, 5'000));
  mixer.startStream();
  read(mixer, 1'000);
  const std::shared_ptr<PlaySound> next = PlaySound::toRender(44'100, 2'205);
  std::fill(next->writable().begin(), next->writable().end(), -5'000);
  mixer.setSound(Which::preview, next);
  std::vector<std::int16_t> heard = read(mixer, 3'000);  // frames 1,000 to 4,000
  for (std::size_t i = 0; i < heard.size(); i += 2) ASSERT_EQ(heard[i], 5'000) << i / 2;

  next->markReady(8'000);  // from 2,205; the output is at 4,000
  heard = read(mixer, 2'000);
  EXPECT_LT(largestStep(heard), 10'000 / kFade + 3) << "no click";
  EXPECT_EQ(heard[2 * 1'000], -5'000);
  EXPECT_EQ(heard[2 * 1'999], -5'000);
}

TEST(SoundMixer, ASeekAndTheLoopsTurnCrossfadeAndTheHeardFrameFollows) {
  SoundMixer mixer;
  mixer.setSound(Which::preview, numbered(88'200, 0));
  mixer.setLoop(10'000, 12'000);
  mixer.startStream();
  std::vector<std::int16_t> heard = read(mixer, 1'000);
  mixer.seek(11'000);
  heard = read(mixer, 2'000);  // stream 1,000 to 3,000: 11,000 to 12,000, then 10,000 on
  EXPECT_EQ(mixer.soundFrameAt(500), 500);
  EXPECT_EQ(mixer.soundFrameAt(1'500), 11'500);
  EXPECT_EQ(mixer.soundFrameAt(2'500), 10'500) << "the loop turned at 12,000";
  EXPECT_EQ(heard[2 * 1'700], 10'700);
  for (std::size_t i = 2; i < heard.size(); i += 2) EXPECT_NE(heard[i], 0) << "a gap at " << i / 2;

  mixer.setLoop(0, 0);
  mixer.fadeOut();
  heard = read(mixer, 1'000);
  EXPECT_NE(heard[0], 0) << "a pause fades out";
  EXPECT_EQ(heard[2 * kFade], 0);
  EXPECT_EQ(heard[2 * 999], 0);
}

TEST(PlaySound, MonoIsHeardOnBothSidesAndNothingBeyondTheEnds) {
  const PlaySound sound(std::vector<std::int16_t>{100, 200, 300}, 1);
  std::vector<float> out(10, 0.0f);
  sound.addTo(-1, 5, 1.0f, 0.0f, out.data());
  EXPECT_EQ(out, (std::vector<float>{0, 0, 100, 100, 200, 200, 300, 300, 0, 0}));
  EXPECT_EQ(sound.peak(-5, 100), 300);
  EXPECT_TRUE(sound.ready(2, 10));
}

// A text of two channels with notes over two seconds.
player::Timeline twoChannels() {
  player::MmlSong song;
  EXPECT_EQ(player::readMml("4 V15 O4A%60 B%60 R%30\n5 V12 O5C%90 D%60", "song.txt", song), "");
  player::Timeline timeline;
  EXPECT_EQ(player::buildTimeline(song, {}, "song.txt", timeline), "");
  return timeline;
}

TEST(PreviewRender, TheHeardSoundGrowsFromTheCursorAndAWholeOneIsTheTools) {
  const player::Timeline timeline = twoChannels();
  player::ChannelSet all{};
  all.fill(true);
  const player::Rendering whole = renderPreview(timeline);

  // From the start it is the whole preview's mix, sample for sample.
  const std::shared_ptr<PlaySound> fromStart = previewSoundFrom(timeline, 0);
  ASSERT_TRUE(renderHeard(timeline, all, *fromStart));
  ASSERT_EQ(static_cast<std::size_t>(fromStart->frames()), whole.mix.size());
  for (std::size_t i = 0; i < whole.mix.size(); i += 101)
    ASSERT_EQ(fromStart->at(static_cast<std::int64_t>(i)), whole.mix[i]) << i;

  // From the cursor: the sixtieth at or after it, nothing before.
  const std::shared_ptr<PlaySound> later = previewSoundFrom(timeline, 44'000);
  EXPECT_EQ(later->renderFrom(), 60 * 735);
  EXPECT_FALSE(later->ready(later->renderFrom(), 1));
  ASSERT_TRUE(renderHeard(timeline, all, *later));
  EXPECT_TRUE(later->ready(later->renderFrom(), later->frames()));
  EXPECT_FALSE(later->ready(0, 1));

  // Asked to stop, it stops once half a second lies ready.
  const std::shared_ptr<PlaySound> stopped = previewSoundFrom(timeline, 0);
  EXPECT_FALSE(renderHeard(timeline, all, *stopped, [] { return true; }));
  EXPECT_TRUE(stopped->ready(0, 30 * 735));
  EXPECT_FALSE(stopped->ready(0, stopped->frames()));
}

TEST(PreviewRender, ANewRequestStopsTheOneUnderWay) {
  PreviewRenderer renderer;
  std::vector<int> done;
  const std::shared_ptr<PlaySound> first = previewSoundFrom(twoChannels(), 0);
  renderer.start({twoChannels(), {}, first}, [&](auto) { done.push_back(1); });
  renderer.start({twoChannels(), {}, nullptr}, [&](auto preview) {
    EXPECT_EQ(preview->rendering.stems.size(), 2u);
    done.push_back(2);
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !done.empty(); }, 60'000));
  QCoreApplication::processEvents();  // a late first one would be queued by now
  EXPECT_EQ(done, std::vector<int>{2});
}

// The tests run without a sound server (PULSE_SERVER names none).
TEST(Playback, WithoutASoundOutputPlayingSaysSoInsteadOfFailing) {
  ASSERT_TRUE(QMediaDevices::defaultAudioOutput().isNull());
  Playback playback;
  playback.replaceSound(Which::preview, numbered(100, 0));
  QSignalSpy errors(&playback, &Playback::error);
  EXPECT_FALSE(playback.play());
  EXPECT_FALSE(playback.playing());
  ASSERT_EQ(errors.count(), 1);
  EXPECT_FALSE(errors.front().front().toString().isEmpty());
}

}  // namespace
}  // namespace studio
