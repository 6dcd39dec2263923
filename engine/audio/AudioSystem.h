#pragma once
// The game's audio: one backend, the clips by name, and the clock that
// delayed plays run on.
//
// Clips are files "NAME.wav" or "NAME.ogg" in the clip folder, loaded on
// first use and kept. A clip that is missing or does not decode is an empty
// clip: playing it does nothing, and the problem is logged once.
//
// Delayed plays (AudioSource::playDelayed) become due as tick(dt) moves the
// audio clock; the game loop calls tick once per frame with the frame's
// delta, so headless runs on a virtual clock hear (and record) the same.
//
// One AudioSystem per game, created before and destroyed after every
// AudioSource that uses it. Main thread only.

#include "engine/audio/AudioBackend.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::audio {

class AudioSource;

// A shared handle to a decoded clip; empty when the clip could not be had.
class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<ClipData> data) : m_data(std::move(data)) {}
  explicit operator bool() const { return static_cast<bool>(m_data); }
  // The clip's name ("" when empty).
  std::string name() const { return m_data ? m_data->name() : std::string(); }
  double seconds() const { return m_data ? m_data->seconds() : 0.0; }
  const ClipData* data() const { return m_data.get(); }

 private:
  std::shared_ptr<ClipData> m_data;
};

class AudioSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The mixer on the default device, or the null backend (logged) when no
  // device opens or VERBORA_AUDIO=null is set.
  static std::unique_ptr<AudioBackend> openDefaultBackend();
  // The clip folder next to the executable: $VERBORA_ASSETS_DIR/audio when
  // set, else <executable dir>/../assets/audio.
  static std::filesystem::path defaultClipFolder();

  void setClipFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
  const std::filesystem::path& clipFolder() const { return m_folder; }
  // The clip named `name` (see the type comment); valid for the system's life.
  AudioClip clip(std::string_view name);

  // Advances the audio clock: runs due delayed plays, ends finished voices
  // of the null backend.
  void tick(double seconds);
  double now() const { return m_now; }

  AudioBackend& backend() { return *m_backend; }

  // AudioSource internals.
  void scheduleDelayed(AudioSource& source, double seconds);
  void cancelDelayed(const AudioSource& source);

 private:
  struct Pending {
    AudioSource* source;
    double due;
  };
  std::unique_ptr<AudioBackend> m_backend;
  std::filesystem::path m_folder;
  std::map<std::string, AudioClip, std::less<>> m_clips;
  std::set<std::string, std::less<>> m_reported;
  std::vector<Pending> m_pending;
  double m_now = 0.0;
};

}  // namespace verbora::audio
