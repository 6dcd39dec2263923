/*
 * Drives an AudioManager whose players write to one shared journal, which shows what was asked of
 * which player and in what order. The music starts after a delay in virtual time, so tests advance
 * it with run(), while clicks and effects are journalled at once. The stored setting decides the
 * initial sound state; later changes go through isGameSound followed by SoundBtnClick.
 */
#include "core/AudioManager.h"

#include "CoreFixture.h"
#include "core/SettingsKeys.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

using testing::CoreTest;
using testing::RecordingPlayer;

class AudioManagerTest : public CoreTest {
 protected:
  // The setting must be stored before the component is added, since isGameSound is taken from it;
  // 0 means sound on and 1 means off. Two entries share the name "Coin" to show that the first one
  // is played.
  AudioManager& buildAudio(int isSound) {
    prefs->setInt(SettingsKeys::kIsSound, isSound);
    auto& audio = engine.createNode("Audio").addComponent<AudioManager>(*prefs);
    audio.BGSound = std::make_shared<RecordingPlayer>("music", sounds);
    audio.btnClick = std::make_shared<RecordingPlayer>("click", sounds);
    audio.commonSound = std::make_shared<RecordingPlayer>("effects", sounds);
    audio.audioDatas = {{"Complete", "complete.ogg"}, {"Coin", "coin.ogg"}, {"Coin", "coin2.ogg"}};
    return audio;
  }

  std::vector<std::string> sounds;
};

TEST_F(AudioManagerTest, WithSoundOnTheMusicStartsFourSecondsInAndEffectsPlayByName) {
  AudioManager& audio = buildAudio(0);
  EXPECT_TRUE(audio.isGameSound);
  // 3.9 s stays just short of the four-second start and the further 0.2 s passes it.
  run(3.9);
  EXPECT_TRUE(sounds.empty());
  run(0.2);
  EXPECT_EQ(sounds, std::vector<std::string>{"music:play"});

  sounds.clear();
  audio.onPlaySound("Coin");
  audio.onPlaySound("Missing");
  audio.onBtnClick();
  audio.setBGVolume(0.3f);
  EXPECT_EQ(sounds, (std::vector<std::string>{"effects:oneShot:coin.ogg", "click:play",
                                              "music:volume:30"}));
}

TEST_F(AudioManagerTest, WithSoundOffNothingPlaysUntilTheProfileSwitchesItOn) {
  AudioManager& audio = buildAudio(1);
  EXPECT_FALSE(audio.isGameSound);
  run(5.0);
  audio.onBtnClick();
  audio.onPlaySound("Coin");
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(prefs->getInt(SettingsKeys::kIsSound), 1);

  // SoundBtnClick does not flip the flag; it acts on the value set just before. Switching on
  // starts the music and then clicks, switching off stops the music without a click.
  audio.isGameSound = true;
  audio.SoundBtnClick();
  EXPECT_EQ(sounds, (std::vector<std::string>{"music:play", "click:play"}));
  sounds.clear();
  audio.isGameSound = false;
  audio.SoundBtnClick();
  EXPECT_EQ(sounds, std::vector<std::string>{"music:stop"});
}

TEST_F(AudioManagerTest, SwitchingSoundOffBeforeTheMusicStartsKeepsItSilent) {
  AudioManager& audio = buildAudio(0);
  run(1.0);
  audio.isGameSound = false;
  audio.SoundBtnClick();
  // This runs to 6 s, well past the four-second start, so a delayed start that ignored the flag
  // would show up as "music:play".
  run(5.0);
  EXPECT_EQ(sounds, std::vector<std::string>{"music:stop"});
}

TEST_F(AudioManagerTest, AnEffectWithoutAPlayerOrEntryPlaysNothing) {
  AudioManager& audio = buildAudio(0);
  audio.audioDatas.clear();
  // First the player exists but the entry is missing, then the other way round.
  audio.onPlaySound("Coin");
  audio.commonSound.reset();
  audio.audioDatas = {{"Coin", "coin.ogg"}};
  audio.onPlaySound("Coin");
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
}  // namespace verbora
