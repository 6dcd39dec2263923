#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace verbora::audio {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        std::filesystem::temp_directory_path() / ("verbora-audio-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Samples tone = renderNote(Note{.frequency = 440, .seconds = 0.5, .envelope = {}});
    ASSERT_TRUE(writeWav(folder / "beep.wav", tone));
    auto owned = std::make_unique<NullAudioBackend>();
    backend = owned.get();
    system = std::make_unique<AudioSystem>(std::move(owned));
    system->setClipFolder(folder);
  }
  void TearDown() override {
    system.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  NullAudioBackend* backend = nullptr;
  std::unique_ptr<AudioSystem> system;
};

TEST_F(AudioTest, SynthesisedWavHasTheRightLength) {
  AudioClip clip = system->clip("beep");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip.seconds(), 0.5, 0.01);
  EXPECT_EQ(std::filesystem::file_size(folder / "beep.wav"), 44u + 2u * 22050u);
}

TEST_F(AudioTest, DelayedPlayWaitsForTheAudioClockAndStopCancelsIt) {
  AudioSource source(*system);
  source.setClip(system->clip("beep"));
  source.playDelayed(1.0);
  EXPECT_TRUE(source.isPlaying()) << "waiting counts as playing";
  system->tick(0.5);
  EXPECT_TRUE(backend->events().empty());
  system->tick(0.6);
  ASSERT_EQ(backend->events().size(), 1u);
  EXPECT_EQ(backend->events()[0].clip, "beep");
  system->tick(0.6);
  EXPECT_FALSE(source.isPlaying()) << "a half-second clip is over";

  backend->clearEvents();
  source.playDelayed(1.0);
  source.stop();
  system->tick(2.0);
  EXPECT_TRUE(backend->events().empty());
}

TEST_F(AudioTest, LoopingMusicTakesVolumeChangesAndOneShotsOverlap) {
  AudioSource music(*system);
  music.setClip(system->clip("beep"));
  music.setLoop(true);
  music.play();
  system->tick(5.0);
  EXPECT_TRUE(music.isPlaying());
  music.setVolume(0.3f);
  music.playOneShot(system->clip("beep"), 0.5f);
  const auto& events = backend->events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::Volume);
  EXPECT_FLOAT_EQ(events[1].volume, 0.3f);
  EXPECT_FLOAT_EQ(events[2].volume, 0.15f);
  EXPECT_TRUE(music.isPlaying()) << "a one-shot does not replace the clip";
}

TEST_F(AudioTest, MissingOrCorruptClipsAreSilent) {
  std::ofstream(folder / "broken.wav") << "not a wave";
  AudioSource source(*system);
  for (const char* name : {"nothing_here", "../beep", ""}) {
    AudioClip clip = system->clip(name);
    EXPECT_FALSE(clip) << name;
    source.setClip(clip);
    source.play();
    source.playOneShot(clip);
    EXPECT_FALSE(source.isPlaying());
  }
  EXPECT_TRUE(backend->events().empty());
}

}  // namespace
}  // namespace verbora::audio
