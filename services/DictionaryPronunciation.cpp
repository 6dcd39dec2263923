/*
 * Plays the downloaded pronunciation of a word. load() writes the bytes to a file, lets the audio
 * backend decode it and gives the clip to the one source, which play() and clear() then act on;
 * whether that source has a clip is the only record of a sound being loaded.
 */
#include "services/DictionaryPronunciation.h"

#include "engine/audio/AudioSystem.h"

#include <span>

namespace verbora {
namespace {
audio::AudioSystem* g_system = nullptr;
}

void setDictionaryAudioSystem(audio::AudioSystem* system) { g_system = system; }
audio::AudioSystem* dictionaryAudioSystem() { return g_system; }

AudioPronunciation::AudioPronunciation(audio::AudioSystem& system, io::DataFolder folder)
    : m_system(system), m_folder(std::move(folder)), m_source(system) {}

bool AudioPronunciation::load(const std::string& bytes) {
  // Dropped before anything can fail, so a failed load leaves no sound, not the previous word's.
  clear();
  // The backend decodes files; the sound goes through one kept file, which
  // the next word's sound replaces.
  constexpr std::string_view kFile = "pronunciation.snd";
  auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  auto path = m_folder.resolve(kFile);
  if (!path || !m_folder.writeBytes(kFile, data)) return false;
  std::string error;
  auto clip = m_system.backend().load(*path, &error);
  if (!clip) return false;
  m_source.setClip(audio::AudioClip(std::move(clip)));
  return true;
}

void AudioPronunciation::play() {
  if (!m_source.clip()) return;
  m_source.stop();
  m_source.play();
}

void AudioPronunciation::clear() {
  m_source.stop();
  m_source.setClip({});
}

}  // namespace verbora
