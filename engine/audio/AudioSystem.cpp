/*
 * Picks a backend, finds and caches clips by name, and keeps the clock for delayed plays. Sources
 * register themselves in m_pending with a due time, and tick moves the clock, takes out the
 * entries that are due and then runs them.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/io/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace verbora::audio {

// A null pointer selects the null backend, so m_backend is set from the start.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      m_folder(defaultClipFolder()) {}

AudioSystem::~AudioSystem() = default;

std::unique_ptr<AudioBackend> AudioSystem::openDefaultBackend() {
  const char* choice = std::getenv("VERBORA_AUDIO");
  if (choice && std::string_view(choice) == "null") return std::make_unique<NullAudioBackend>();
  std::string error;
  if (auto mixer = MixerAudioBackend::open(&error)) return mixer;
  io::logWarning("audio", "no audio device, playing silently", {{"error", error}});
  return std::make_unique<NullAudioBackend>();
}

std::filesystem::path AudioSystem::defaultClipFolder() {
  if (const char* assets = std::getenv("VERBORA_ASSETS_DIR"); assets && *assets) {
    return std::filesystem::path(assets) / "audio";
  }
  // SDL allocates the returned string, so it is freed with SDL_free after copying. If SDL gives no
  // path, base stays empty and the folder is relative to the working directory.
  std::filesystem::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return base / ".." / "assets" / "audio";
}

// Empty results are cached as well, so a name that failed once is not looked up again, even if the
// file appears or the clip folder changes later.
AudioClip AudioSystem::clip(std::string_view name) {
  if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
  AudioClip result;
  std::string error = "no such clip";
  // A name must be a plain file name within the clip folder. One with a slash or two dots in a row
  // skips the search and ends as an empty clip.
  bool safe = !name.empty() && name.find('/') == std::string_view::npos &&
              name.find("..") == std::string_view::npos;
  // The .wav file is preferred; .ogg is tried when the .wav is missing or does not decode.
  for (const char* suffix : {".wav", ".ogg"}) {
    if (!safe) break;
    std::filesystem::path path = m_folder / (std::string(name) + suffix);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    if (auto data = m_backend->load(path, &error)) {
      result = AudioClip(std::move(data));
      break;
    }
  }
  if (!result && m_reported.insert(std::string(name)).second) {
    io::logWarning("audio", "clip unavailable, it will be silent",
                   {{"clip", name}, {"reason", error}});
  }
  m_clips.emplace(std::string(name), result);
  return result;
}

void AudioSystem::tick(double seconds) {
  if (seconds > 0) m_now += seconds;
  // Running voices advance before the due plays start, so a new voice does not lose this tick's
  // time.
  m_backend->advance(seconds);
  // Due plays run after the list is updated, so a play that schedules again
  // (or a source destroyed by another's play) cannot disturb the walk.
  std::vector<AudioSource*> due;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->due <= m_now) {
      due.push_back(it->source);
      it = m_pending.erase(it);
    } else {
      ++it;
    }
  }
  for (AudioSource* source : due) {
    bool stillWaiting = std::any_of(m_pending.begin(), m_pending.end(),
                                    [&](const Pending& p) { return p.source == source; });
    if (!stillWaiting) source->runDelayed();
  }
}

// Cancelling first keeps at most one entry per source. A delay of 0.5 set at time 2.0 is due at
// 2.5; with ticks of 0.2 it runs on the third, at 2.6. A negative delay counts as 0 and runs on
// the next tick.
void AudioSystem::scheduleDelayed(AudioSource& source, double seconds) {
  cancelDelayed(source);
  m_pending.push_back({&source, m_now + std::max(0.0, seconds)});
}

// m_pending holds plain pointers, so a source calls this from its destructor. Without a pending
// play it does nothing.
void AudioSystem::cancelDelayed(const AudioSource& source) {
  std::erase_if(m_pending, [&](const Pending& p) { return p.source == &source; });
}

}  // namespace verbora::audio
