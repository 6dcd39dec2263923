/*
 * Plays two generated wav files through an AudioSourcePlayer, one as its own looping clip and one
 * as a one-shot, then reads the recorded events to see what reached the backend.
 */
#include "core/AudioSourcePlayer.h"

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace verbora {
namespace {

// The adapter drives a real engine source over the null backend, which
// records what it was asked to play.
TEST(AudioSourcePlayer, PlaysItsClipOneShotsByNameAndStops) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("verbora-core-audio-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  audio::Note note;
  note.seconds = 0.1;
  ASSERT_TRUE(audio::writeWav(folder / "music.wav", audio::renderNote(note)));
  ASSERT_TRUE(audio::writeWav(folder / "coin.wav", audio::renderNote(note)));

  auto backend = std::make_unique<audio::NullAudioBackend>();
  // The reference is taken before the pointer moves into the system, which owns the backend from
  // then on; it stays valid while the system lives.
  audio::NullAudioBackend& recorded = *backend;
  audio::AudioSystem system(std::move(backend));
  system.setClipFolder(folder);
  {
    // The inner scope destroys the player before the system it was built on.
    AudioSourcePlayer music(system, "music", true);
    music.play();
    EXPECT_TRUE(music.source().isPlaying());
    music.playOneShot("coin");
    music.setVolume(0.5f);
    music.stop();
    EXPECT_FALSE(music.source().isPlaying());
  }
  // Guards the indexing below. The count is a lower bound, so further events after the two plays
  // are allowed.
  ASSERT_GE(recorded.events().size(), 2u);
  EXPECT_EQ(recorded.events()[0].kind, audio::AudioEvent::Kind::Play);
  EXPECT_EQ(recorded.events()[0].clip, "music");
  EXPECT_TRUE(recorded.events()[0].loop);
  EXPECT_EQ(recorded.events()[1].kind, audio::AudioEvent::Kind::Play);
  EXPECT_EQ(recorded.events()[1].clip, "coin");
  EXPECT_FALSE(recorded.events()[1].loop);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace verbora
