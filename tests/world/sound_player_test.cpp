/*
 * Checks how a SoundPlayer picks its next clip and how its plays reach the audio log, then how the
 * game controller's sound component makes and fades sources. Selection is tested on NextClip
 * alone, by clip name; playback is tested through the log, whose entries follow the order of the
 * calls. The sets are built from numbered clips, so an expected name gives its index.
 */
#include <set>

#include "core/sound_player.h"
#include "platform/audio/audio_source.h"
#include "tests/world/world_fixture.h"

namespace Thornvale {
namespace {

class SoundPlayerTest : public Testing::WorldTest {
 protected:
  SoundPlayer Set(int count) {
    SoundPlayer set;
    for (int i = 0; i < count; ++i) set.m_Sounds.push_back(ClipNamed("clip" + std::to_string(i)));
    return set;
  }
};

TEST_F(SoundPlayerTest, RandomlyButExcludeLastNeverRepeatsAClip) {
  SoundPlayer set = Set(3);
  std::string last;
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    std::string name = set.NextClip(ItemSelectionMethod::RandomlyButExcludeLast)->name();
    EXPECT_NE(name, last) << "play " << i;
    last = name;
    seen.insert(name);
  }
  // Two clips taking turns would also pass the check above; this shows that the third is reached
  // too.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SoundPlayerTest, SelectionMethodsHandleSmallSets) {
  SoundPlayer none;
  EXPECT_EQ(none.NextClip(ItemSelectionMethod::Randomly), nullptr);
  // One clip: excluding the last would leave nothing to draw from, so the one clip plays.
  SoundPlayer one = Set(1);
  for (auto method : {ItemSelectionMethod::Randomly, ItemSelectionMethod::RandomlyButExcludeLast,
                      ItemSelectionMethod::InSequence})
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.NextClip(method)->name(), "clip0");

  SoundPlayer seq = Set(3);
  std::vector<std::string> order;
  // A fresh set starts at its second clip, and the fourth draw has wrapped past clip0 back to
  // clip1.
  for (int i = 0; i < 4; ++i) order.push_back(seq.NextClip(ItemSelectionMethod::InSequence)->name());
  EXPECT_EQ(order, (std::vector<std::string>{"clip1", "clip2", "clip0", "clip1"}));
}

TEST_F(SoundPlayerTest, PlaysWithinTheVolumeAndPitchRanges) {
  GameObject* go = Create("Speaker");
  auto* source = go->AddComponent<AudioSource>();
  SoundPlayer set = Set(2);
  for (int i = 0; i < 20; ++i) {
    set.Play(ItemSelectionMethod::Randomly, source, 0.5f);
    EXPECT_GE(source->pitch(), 0.9f);
    EXPECT_LE(source->pitch(), 1.1f);
  }
  set.PlayAtPosition(ItemSelectionMethod::Randomly, {1, 2, 3}, 1.f);
  set.Play2D();
  set.Play(ItemSelectionMethod::Randomly, nullptr);  // no source: nothing

  auto played = audio->Played();
  // 20 plays through the source, one at a position and one in 2D; the call with a null source logs
  // nothing.
  ASSERT_EQ(played.size(), 22u);
  for (int i = 0; i < 20; ++i) {
    // The requested 0.5 is scaled by a factor between 0.5 and 0.75, giving 0.25 to 0.375.
    EXPECT_GE(played[i]->volume, 0.25f);
    EXPECT_LE(played[i]->volume, 0.375f);
    EXPECT_EQ(played[i]->source, "Speaker");
  }
  EXPECT_EQ(played[20]->source, "One shot audio");
  EXPECT_EQ(played[20]->position, (Vector3{1, 2, 3}));
  EXPECT_EQ(played[20]->group, "SFX");
  EXPECT_EQ(played[21]->source, "Game Controller");  // the sound component's own 2D source
  EXPECT_FALSE(played[21]->positional);
}

TEST_F(SoundPlayerTest, SoundComponentMakesSourcesAndFadesThem) {
  AudioUtils* utils = GameController::Audio();
  ASSERT_NE(utils, nullptr);
  GameObject* owner = Create("Owner");
  AudioSource* s = utils->CreateAudioSource("Foot", owner->transform(), {0.2f, 0, 0}, false, 1, 3);
  EXPECT_EQ(s->gameObject()->name(), "Foot");
  EXPECT_EQ(s->transform()->parent(), owner->transform());
  EXPECT_EQ(s->transform()->localPosition(), (Vector3{0.2f, 0, 0}));
  EXPECT_EQ(s->spatialBlend(), 1.f);
  EXPECT_EQ(s->minDistance(), 3.f);
  // Fades down from volume 1: 12 frames of 0.02 s at 2 per second take off 0.48, leaving 0.52. The
  // whole fade lasts 0.5 s, so this catches it midway.
  utils->LerpVolumeOverTime(s, 0, 2);
  Step(12);  // 0.24 s at 2 per second
  EXPECT_NEAR(s->volume(), 0.52f, 1e-4f);

  int heard = 0;
  utils->LastGunshot.AddChangeListener(Callback<void()>(owner, [&] { ++heard; }));
  utils->LastGunshot.Set(Gunshot({1, 0, 1}, nullptr));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(utils->LastGunshot.Get().Position, (Vector3{1, 0, 1}));
}

}  // namespace
}  // namespace Thornvale
