#pragma once
// A sound source: one clip with a volume and a loop flag, played now or
// after a delay, plus one-shots that overlap freely (the music source, the
// click, the effects of a screen).
//
// Owned by whoever plays through it (a component, the audio manager); it
// must not outlive its AudioSystem. Destroying it cancels its delayed play;
// sounds already started finish on their own (one-shots) or stop (the
// source's own looping clip). Main thread only.

#include "engine/audio/AudioSystem.h"

#include <vector>

namespace verbora::audio {

class AudioSource {
 public:
  explicit AudioSource(AudioSystem& system) : m_system(system) {}
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const AudioClip& clip() const { return m_clip; }
  void setClip(AudioClip clip) { m_clip = std::move(clip); }
  // 0..1; applies at once to the sounds this source is playing.
  float volume() const { return m_volume; }
  void setVolume(float volume);
  bool loop() const { return m_loop; }
  void setLoop(bool loop) { m_loop = loop; }

  // Plays the clip from the start (restarting it if it was playing).
  void play();
  // Plays the clip after `seconds` of audio-clock time; a later call
  // replaces an earlier pending one.
  void playDelayed(double seconds);
  // Plays `clip` once over whatever is playing, at volume x `volumeScale`.
  void playOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  // Stops the clip, the one-shots and any delayed play.
  void stop();
  // True while the source's own clip plays (or waits to play after a delay).
  bool isPlaying() const;

  // AudioSystem internals: the delayed play is due.
  void runDelayed() { play(); }

 private:
  AudioSystem& m_system;
  AudioClip m_clip;
  float m_volume = 1.0f;
  bool m_loop = false;
  bool m_delayed = false;
  Voice m_voice;
  std::vector<Voice> m_oneShots;
};

}  // namespace verbora::audio
