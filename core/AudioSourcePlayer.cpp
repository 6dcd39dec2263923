/*
 * Binds one audio source to clips looked up by name: an optional main clip set at construction,
 * and one-shots looked up per call.
 */
#include "core/AudioSourcePlayer.h"

namespace verbora {

AudioSourcePlayer::AudioSourcePlayer(audio::AudioSystem& system, const std::string& clip, bool loop)
    : m_system(system), m_source(system) {
  if (!clip.empty()) m_source.setClip(m_system.clip(clip));
  m_source.setLoop(loop);
}

void AudioSourcePlayer::playOneShot(const std::string& clip) {
  m_source.playOneShot(m_system.clip(clip));
}

}  // namespace verbora
