/*
 * Converts a WAV file held in memory into an Ogg Vorbis file, also in memory. readWav walks the
 * RIFF chunks and returns a view of the samples; Encoder feeds that view to libvorbis, whose
 * packets libogg gathers into pages that are appended to one output string. The view points into
 * the caller's string, so that string has to stay unchanged until run returns.
 */
#include "server/dictionary/OggVorbis.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstring>

namespace verbora::server::dictionary {
namespace {

// Assembles the value from the highest byte down, so the result doesn't depend on the host's byte
// order: 44 AC 00 00 gives 0xAC44, 44100. There is no bounds check; the caller makes sure four
// bytes exist at `at`.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

struct Pcm {
  int channels = 0;
  long rate = 0;
  const char* samples = nullptr;
  std::size_t frames = 0;
};

std::optional<Pcm> readWav(const std::string& wav) {
  if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  Pcm pcm;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= wav.size()) {
    const std::uint32_t length = read32(wav, at + 4);
    const std::size_t body = at + 8;
    // The header may claim more bytes than arrived, so reads are limited to what the string holds.
    const std::size_t available = std::min<std::size_t>(length, wav.size() - body);
    if (wav.compare(at, 4, "fmt ") == 0 && available >= 16) {
      if (read16(wav, body) != 1 || read16(wav, body + 14) != 16)
        return std::nullopt;  // 16-bit PCM only
      pcm.channels = read16(wav, body + 2);
      pcm.rate = static_cast<long>(read32(wav, body + 4));
      // A data chunk is accepted only once this is true, which also keeps the channel count in the
      // division below from being zero.
      haveFormat = pcm.channels >= 1 && pcm.channels <= 2 && pcm.rate > 0;
    } else if (wav.compare(at, 4, "data") == 0 && haveFormat) {
      pcm.samples = wav.data() + body;
      // A partial frame at the end is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
      pcm.frames = available / (2 * static_cast<std::size_t>(pcm.channels));
      return pcm;
    }
    // Chunks are padded to an even length: a length of 5 moves on by 6 bytes after the 8-byte
    // header.
    at = body + length + (length & 1);
  }
  return std::nullopt;
}

// Owns the encoder's state for one file and releases it on every path.
class Encoder {
 public:
  explicit Encoder(const Pcm& pcm) : m_pcm(pcm) {
    vorbis_info_init(&m_info);
    vorbis_comment_init(&m_comment);
  }
  ~Encoder() {
    // When vorbis_encode_init_vbr fails, these three were not set up and only the comment and info
    // are cleared.
    if (m_started) {
      ogg_stream_clear(&m_stream);
      vorbis_block_clear(&m_block);
      vorbis_dsp_clear(&m_dsp);
    }
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  std::optional<std::string> run() {
    if (vorbis_encode_init_vbr(&m_info, m_pcm.channels, m_pcm.rate, 0.3f) != 0) return std::nullopt;
    vorbis_comment_add_tag(&m_comment, "ENCODER", "verbora-server");
    vorbis_analysis_init(&m_dsp, &m_info);
    vorbis_block_init(&m_dsp, &m_block);
    ogg_stream_init(&m_stream, 1);
    m_started = true;

    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&m_dsp, &m_comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&m_stream, &identification);
    ogg_stream_packetin(&m_stream, &comments);
    ogg_stream_packetin(&m_stream, &codebooks);
    // Flushing ends the header pages here, so the first audio packet starts on a fresh page, as
    // Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&m_stream, &page) != 0) append(page);

    constexpr std::size_t kChunk = 1024;
    for (std::size_t done = 0; done < m_pcm.frames; done += kChunk) {
      const std::size_t count = std::min(kChunk, m_pcm.frames - done);
      float** buffer = vorbis_analysis_buffer(&m_dsp, static_cast<int>(count));
      for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < m_pcm.channels; ++c) {
          std::int16_t sample;
          // Samples are interleaved and may be unaligned, hence memcpy. In stereo, frame 3 of
          // channel 1 lies at byte 2 * (3 * 2 + 1) = 14.
          std::memcpy(
              &sample,
              m_pcm.samples + 2 * ((done + i) * static_cast<std::size_t>(m_pcm.channels) + c), 2);
          buffer[c][i] = static_cast<float>(sample) / 32768.0f;
        }
      }
      vorbis_analysis_wrote(&m_dsp, static_cast<int>(count));
      drain();
    }
    vorbis_analysis_wrote(&m_dsp, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&m_stream, &page) != 0) append(page);
    return m_out;
  }

 private:
  // A chunk may complete no block or several, so each stage is emptied in turn. Packets that don't
  // yet fill a page wait in m_stream for a later call or the final flush.
  void drain() {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
      vorbis_analysis(&m_block, nullptr);
      vorbis_bitrate_addblock(&m_block);
      while (vorbis_bitrate_flushpacket(&m_dsp, &packet) != 0) {
        ogg_stream_packetin(&m_stream, &packet);
        while (ogg_stream_pageout(&m_stream, &page) != 0) append(page);
      }
    }
  }
  void append(const ogg_page& page) {
    // The page points into libogg's own buffers, which later calls on the stream may reuse, so its
    // bytes are copied at once.
    m_out.append(reinterpret_cast<const char*>(page.header),
                 static_cast<std::size_t>(page.header_len));
    m_out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
  }

  Pcm m_pcm;
  vorbis_info m_info;
  vorbis_comment m_comment;
  vorbis_dsp_state m_dsp{};
  vorbis_block m_block{};
  ogg_stream_state m_stream{};
  bool m_started = false;
  std::string m_out;
};

}  // namespace

std::optional<std::string> encodeOggVorbis(const std::string& wav) {
  auto pcm = readWav(wav);
  if (!pcm || pcm->frames == 0) return std::nullopt;
  return Encoder(*pcm).run();
}

}  // namespace verbora::server::dictionary
