#pragma once
// The game's sound sources (core's SoundPlayer) played through the engine's
// audio: each player owns one audio::AudioSource and names clips by the
// sound kit's names. The AudioSystem must outlive every player made on it.
// Main thread only.

#include "core/SoundPlayer.h"
#include "engine/audio/AudioSource.h"

#include <memory>
#include <string>

namespace verbora::scenes {

class AudioSourcePlayer final : public SoundPlayer {
 public:
  // A player whose own clip (for play()) is `clip`, looping when `loop`.
  AudioSourcePlayer(audio::AudioSystem& system, const std::string& clip, bool loop);

  void play() override { m_source.play(); }
  void playOneShot(const std::string& clip) override { m_source.playOneShot(m_system.clip(clip)); }
  void stop() override { m_source.stop(); }
  void setVolume(float volume) override { m_source.setVolume(volume); }

  audio::AudioSource& source() { return m_source; }

 private:
  audio::AudioSystem& m_system;
  audio::AudioSource m_source;
};

// The services scenes are built with; they outlive every scene.
struct AppServices {
  audio::AudioSystem* audio = nullptr;  // null: scenes play no sound
};

}  // namespace verbora::scenes
