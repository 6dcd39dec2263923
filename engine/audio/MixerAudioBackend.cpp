/*
 * Plays clips through SDL_mixer on a fixed pool of channels. open() brings up SDL audio and then
 * the mixer, and the destructor takes them down in reverse. load() returns a clip that owns its
 * decoded chunk; play() puts the chunk on a free channel and returns a Voice pairing that channel
 * with a fresh serial. The other voice calls compare serials first, so a voice whose channel has
 * been reused no longer affects it.
 */
#include "engine/audio/AudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace verbora::audio {
namespace {

constexpr int kChannels = 32;

class MixerClip final : public ClipData {
 public:
  MixerClip(std::string name, double seconds, Mix_Chunk* chunk)
      : ClipData(std::move(name), seconds), m_chunk(chunk) {}
  ~MixerClip() override { Mix_FreeChunk(m_chunk); }
  Mix_Chunk* chunk() const { return m_chunk; }

 private:
  Mix_Chunk* m_chunk;
};

int toMixerVolume(float volume) {
  // Out-of-range volumes are clamped before scaling to SDL's 0..128: 0.5 gives 64, and 1.7 gives
  // 128.
  return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    // No backend object exists yet, so its destructor cannot undo the init above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
  backend->m_channelSerial.assign(kChannels, 0);
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<ClipData> MixerAudioBackend::load(const std::filesystem::path& path,
                                                  std::string* error) {
  Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
  if (!chunk) {
    if (error) *error = Mix_GetError();
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // Mix_LoadWAV converts to the device format, so the device's spec gives the length: 44100 Hz, 2
  // channels and 2 bytes make 176400 bytes per second, and an 88200-byte chunk lasts 0.5 s.
  double bytesPerSecond = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
  double seconds = bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0.0;
  return std::make_shared<MixerClip>(path.stem().string(), seconds, chunk);
}

bool MixerAudioBackend::isCurrent(Voice voice) const {
  return voice.channel >= 0 && voice.channel < int(m_channelSerial.size()) &&
         m_channelSerial[voice.channel] == voice.serial;
}

Voice MixerAudioBackend::play(const ClipData& clip, float volume, bool loop) {
  const auto* mixerClip = dynamic_cast<const MixerClip*>(&clip);
  if (!mixerClip) return {};
  int channel = Mix_PlayChannel(-1, mixerClip->chunk(), loop ? -1 : 0);
  if (channel < 0 || channel >= int(m_channelSerial.size())) return {};
  // The channel is known only once playback starts, and it would otherwise keep the volume of its
  // previous clip.
  Mix_Volume(channel, toMixerVolume(volume));
  m_channelSerial[channel] = ++m_serial;
  return {channel, m_serial};
}

void MixerAudioBackend::stop(Voice voice) {
  if (isCurrent(voice)) Mix_HaltChannel(voice.channel);
}

void MixerAudioBackend::setVolume(Voice voice, float volume) {
  if (isCurrent(voice)) Mix_Volume(voice.channel, toMixerVolume(volume));
}

bool MixerAudioBackend::isPlaying(Voice voice) const {
  return isCurrent(voice) && Mix_Playing(voice.channel);
}

}  // namespace verbora::audio
