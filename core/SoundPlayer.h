#pragma once
// One sound source as AudioManager drives it: the music, the click or the
// one-shot effects. The app layer adapts the platform's audio sources to this
// interface (and tests record calls through it), so the rules of when sound
// plays stay here, independent of how it is mixed.
//
// Clips are named by text keys that the audio layer resolves. Main thread
// only. AudioManager shares ownership of its players with whoever built them.

#include <string>

namespace verbora {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Plays the source's own clip from its start (looping as the source is set).
  virtual void play() = 0;
  // Plays `clip` once on this source, over whatever it is playing.
  virtual void playOneShot(const std::string& clip) = 0;
  // Stops the source's own clip.
  virtual void stop() = 0;
  // Sets the source's volume, 0 to 1.
  virtual void setVolume(float volume) = 0;
};

}  // namespace verbora
