#pragma once
// AudioSourcePlayer: a SoundPlayer on one engine audio source, so that
// AudioManager plays through the engine's mixer. Clips are looked up by name
// in the AudioSystem's clip folder.
//
// Owns its AudioSource; the AudioSystem must outlive it (the app creates the
// system before the start-up scene and destroys it after the engine).
// Main thread only.

#include "core/SoundPlayer.h"
#include "engine/audio/AudioSource.h"

#include <string>

namespace verbora {

class AudioSourcePlayer : public SoundPlayer {
 public:
  // A source playing the clip named `clip` (may be empty: one-shots only),
  // looping when `loop` is set (the music).
  AudioSourcePlayer(audio::AudioSystem& system, const std::string& clip, bool loop = false);

  void play() override { m_source.play(); }
  void playOneShot(const std::string& clip) override;
  void stop() override { m_source.stop(); }
  void setVolume(float volume) override { m_source.setVolume(volume); }

  // The underlying source; valid for this player's life.
  audio::AudioSource& source() { return m_source; }

 private:
  audio::AudioSystem& m_system;
  audio::AudioSource m_source;
};

}  // namespace verbora
