/*
 * Plays one main clip, tracked by m_voice, and a list of overlapping one-shots through the
 * system's backend. Delayed plays wait in the AudioSystem, which calls back into play() when they
 * are due.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace verbora::audio {

AudioSource::~AudioSource() {
  m_system.cancelDelayed(*this);
  if (m_voice && m_loop) m_system.backend().stop(m_voice);
}

void AudioSource::setVolume(float volume) {
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  AudioBackend& backend = m_system.backend();
  if (m_voice) backend.setVolume(m_voice, m_volume);
  for (Voice v : m_oneShots) backend.setVolume(v, m_volume);
}

void AudioSource::play() {
  m_system.cancelDelayed(*this);
  m_delayed = false;
  AudioBackend& backend = m_system.backend();
  if (m_voice) backend.stop(m_voice);
  m_voice = {};
  if (m_clip) m_voice = backend.play(*m_clip.data(), m_volume, m_loop);
}

// A clip that is already playing goes on until the delay ends, when play() restarts it. m_delayed
// stays true until play() or stop() clears it.
void AudioSource::playDelayed(double seconds) {
  m_delayed = true;
  m_system.scheduleDelayed(*this, seconds);
}

void AudioSource::playOneShot(const AudioClip& clip, float volumeScale) {
  if (!clip) return;
  AudioBackend& backend = m_system.backend();
  // Finished one-shots are dropped here, so the list does not grow with each sound played.
  std::erase_if(m_oneShots, [&](Voice v) { return !backend.isPlaying(v); });
  if (Voice v = backend.play(*clip.data(), std::clamp(m_volume * volumeScale, 0.0f, 1.0f), false)) {
    m_oneShots.push_back(v);
  }
}

void AudioSource::stop() {
  m_system.cancelDelayed(*this);
  m_delayed = false;
  AudioBackend& backend = m_system.backend();
  if (m_voice) backend.stop(m_voice);
  m_voice = {};
  for (Voice v : m_oneShots) backend.stop(v);
  m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
  return m_delayed || (m_voice && m_system.backend().isPlaying(m_voice));
}

}  // namespace verbora::audio
