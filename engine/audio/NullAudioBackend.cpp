/*
 * Simulates playback without sound, keeping a list of playing clips and a log of events. load()
 * needs an existing file and takes its length from the header; play() adds an entry with that
 * length as its remaining time, and advance() counts it down and drops it at zero. Plays,
 * effective stops and volume changes are logged, but a clip running out in advance() is not.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <fstream>

namespace verbora::audio {
namespace {

class NullClip final : public ClipData {
 public:
  NullClip(std::string name, double seconds) : ClipData(std::move(name), seconds) {}
};

// The length of a PCM WAV from its header; 1 s for anything else.
double wavSeconds(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[44] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 1.0;
  // Little-endian bytes; the top one is widened to unsigned before its shift so that values from
  // 0x80 up do not overflow an int.
  auto u32 = [&](int at) {
    return header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
           std::uint32_t(header[at + 3]) << 24;
  };
  // These offsets match the 44-byte header of writeWav: a byte rate of 88200 with 44100 data bytes
  // gives 0.5 s.
  std::uint32_t byteRate = u32(28), dataBytes = u32(40);
  return byteRate > 0 ? double(dataBytes) / byteRate : 1.0;
}

}  // namespace

std::shared_ptr<ClipData> NullAudioBackend::load(const std::filesystem::path& path,
                                                 std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = "no such clip file: " + path.filename().string();
    return nullptr;
  }
  return std::make_shared<NullClip>(path.stem().string(), wavSeconds(path));
}

Voice NullAudioBackend::play(const ClipData& clip, float volume, bool loop) {
  // The channel is just the list size and can repeat after an erase; the serial advances on every
  // call.
  Voice voice{int(m_playing.size()), ++m_serial};
  m_playing.push_back({voice, clip.name(), clip.seconds(), loop});
  m_events.push_back({AudioEvent::Kind::Play, clip.name(), volume, loop});
  return voice;
}

void NullAudioBackend::stop(Voice voice) {
  auto it = std::find_if(m_playing.begin(), m_playing.end(),
                         [&](const Playing& p) { return p.voice == voice; });
  if (it == m_playing.end()) return;
  m_events.push_back({AudioEvent::Kind::Stop, it->clip, 0.0f, it->loop});
  m_playing.erase(it);
}

void NullAudioBackend::setVolume(Voice voice, float volume) {
  for (const Playing& p : m_playing) {
    if (p.voice == voice) m_events.push_back({AudioEvent::Kind::Volume, p.clip, volume, p.loop});
  }
}

bool NullAudioBackend::isPlaying(Voice voice) const {
  return std::any_of(m_playing.begin(), m_playing.end(),
                     [&](const Playing& p) { return p.voice == voice; });
}

void NullAudioBackend::advance(double seconds) {
  for (Playing& p : m_playing) {
    // Loops never lose time. A 0.5 s clip advanced by 0.2 three times goes 0.3, 0.1, -0.1 and is
    // dropped on the third call.
    if (!p.loop) p.remaining -= seconds;
  }
  std::erase_if(m_playing, [](const Playing& p) { return !p.loop && p.remaining <= 0; });
}

}  // namespace verbora::audio
