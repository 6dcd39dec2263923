#pragma once
// Where sounds are played: SDL_mixer on a real (or dummy) device, or the
// null backend that plays nothing and records what it was asked to do, for
// tests and snapshots that must run without an audio device.
//
// A voice is one playing clip; its Voice value stays unique even after the
// mixer reuses the channel, so stopping an old voice never cuts a newer
// sound. Owned by the AudioSystem; main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::audio {

// Decoded audio as the backend keeps it.
class ClipData {
 public:
  virtual ~ClipData() = default;
  const std::string& name() const { return m_name; }
  // Length in seconds (0 when unknown).
  double seconds() const { return m_seconds; }

 protected:
  ClipData(std::string name, double seconds) : m_name(std::move(name)), m_seconds(seconds) {}

 private:
  std::string m_name;
  double m_seconds;
};

struct Voice {
  int channel = -1;
  unsigned long serial = 0;
  explicit operator bool() const { return channel >= 0; }
  friend bool operator==(const Voice&, const Voice&) = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Decodes a WAV or OGG file; nullptr (and `error`) when it cannot.
  virtual std::shared_ptr<ClipData> load(const std::filesystem::path& path, std::string* error) = 0;
  // Starts a voice; an empty Voice when no channel is free.
  virtual Voice play(const ClipData& clip, float volume, bool loop) = 0;
  virtual void stop(Voice voice) = 0;
  virtual void setVolume(Voice voice, float volume) = 0;
  virtual bool isPlaying(Voice voice) const = 0;
  // Virtual time passing (the null backend ends finished voices).
  virtual void advance(double seconds) { (void)seconds; }
  // "mixer" or "null".
  virtual std::string_view name() const = 0;
};

// What the null backend was asked to do.
struct AudioEvent {
  enum class Kind { Play, Stop, Volume } kind = Kind::Play;
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
};

// Plays nothing; voices last their clip's length in virtual time (looping
// ones until stopped). Needs no device, so every test can use it.
class NullAudioBackend final : public AudioBackend {
 public:
  std::shared_ptr<ClipData> load(const std::filesystem::path& path, std::string* error) override;
  Voice play(const ClipData& clip, float volume, bool loop) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume) override;
  bool isPlaying(Voice voice) const override;
  void advance(double seconds) override;
  std::string_view name() const override { return "null"; }

  // Everything asked so far, oldest first.
  const std::vector<AudioEvent>& events() const { return m_events; }
  void clearEvents() { m_events.clear(); }

 private:
  struct Playing {
    Voice voice;
    std::string clip;
    double remaining = 0;
    bool loop = false;
  };
  std::vector<Playing> m_playing;
  std::vector<AudioEvent> m_events;
  unsigned long m_serial = 0;
};

// SDL_mixer on the default audio device (SDL_AUDIODRIVER=dummy works with
// no hardware). open() returns nullptr (and `error`) when no device opens.
class MixerAudioBackend final : public AudioBackend {
 public:
  static std::unique_ptr<MixerAudioBackend> open(std::string* error);
  ~MixerAudioBackend() override;

  std::shared_ptr<ClipData> load(const std::filesystem::path& path, std::string* error) override;
  Voice play(const ClipData& clip, float volume, bool loop) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume) override;
  bool isPlaying(Voice voice) const override;
  std::string_view name() const override { return "mixer"; }

 private:
  MixerAudioBackend() = default;
  bool isCurrent(Voice voice) const;
  std::vector<unsigned long> m_channelSerial;
  unsigned long m_serial = 0;
};

}  // namespace verbora::audio
