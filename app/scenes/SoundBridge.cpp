/*
 * Sets up a player's audio source, giving it a clip only when one is named.
 */
#include "app/scenes/SoundBridge.h"

namespace verbora::scenes {

AudioSourcePlayer::AudioSourcePlayer(audio::AudioSystem& system, const std::string& clip, bool loop)
    : m_system(system), m_source(system) {
  if (!clip.empty()) m_source.setClip(system.clip(clip));
  m_source.setLoop(loop);
}

}  // namespace verbora::scenes
