#pragma once
// Where the dictionary's pronunciation sounds play: a port, so the panel is
// tested without a sound device, and its implementation on the engine's
// audio system. Main thread only.

#include "engine/audio/AudioSource.h"
#include "engine/io/DataFolder.h"

#include <memory>
#include <string>

namespace verbora {

class DictionaryPronunciation {
 public:
  virtual ~DictionaryPronunciation() = default;
  // Takes a downloaded sound (WAV or OGG, told apart by its bytes) as the
  // current one; false when it does not decode.
  virtual bool load(const std::string& bytes) = 0;
  // Plays the current sound from its start; nothing without one.
  virtual void play() = 0;
  // Forgets the current sound.
  virtual void clear() = 0;
  virtual bool hasSound() const = 0;
};

// The sound written to "pronunciation.snd" in `folder` and decoded by the
// audio system's backend, played on a source of its own. `system` must
// outlive this object.
class AudioPronunciation : public DictionaryPronunciation {
 public:
  AudioPronunciation(audio::AudioSystem& system, io::DataFolder folder);
  bool load(const std::string& bytes) override;
  void play() override;
  void clear() override;
  bool hasSound() const override { return static_cast<bool>(m_source.clip()); }

 private:
  audio::AudioSystem& m_system;
  io::DataFolder m_folder;
  audio::AudioSource m_source;
};

// The audio system the game's dictionary panels play through, set by the
// app once it has one; null (the default) leaves the panels without sound.
// The app destroys the system after the engine, so it outlives every panel.
void setDictionaryAudioSystem(audio::AudioSystem* system);
audio::AudioSystem* dictionaryAudioSystem();

}  // namespace verbora
