#include "server/dictionary/Speech.h"

#include "engine/io/RunCapturing.h"

namespace verbora::server::dictionary {
namespace {

constexpr auto kLimit = std::chrono::seconds(5);
constexpr std::size_t kMaxIpaBytes = 4096;
constexpr std::size_t kMaxWavBytes = 4 * 1024 * 1024;

void putLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Writing to a pipe, espeak-ng cannot seek back to fill in the lengths, so
// its header claims an endless stream; players that trust the lengths read
// past the end. Sets the RIFF and data lengths to what arrived; false when
// there is no data chunk.
bool fixWavLengths(std::string& bytes) {
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::uint32_t length = littleEndian32(bytes, at + 4);
    if (bytes.compare(at, 4, "data") == 0) {
      putLittleEndian32(bytes, at + 4, static_cast<std::uint32_t>(bytes.size() - at - 8));
      putLittleEndian32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
      return true;
    }
    at += 8 + static_cast<std::size_t>(length) + (length & 1);
  }
  return false;
}

}  // namespace

Speech::Speech(std::string program) : m_program(std::move(program)) {}

std::optional<std::string> Speech::ipa(const std::string& word) const {
  m_started.fetch_add(1, std::memory_order_relaxed);
  auto output = io::runCapturing({m_program, "-q", "--ipa", word}, kLimit, kMaxIpaBytes);
  if (!output) return std::nullopt;
  std::string text = *output;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
    text.pop_back();
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  return text.substr(start);
}

std::optional<std::string> Speech::wav(const std::string& word) const {
  m_started.fetch_add(1, std::memory_order_relaxed);
  auto output = io::runCapturing({m_program, "--stdout", word}, kLimit, kMaxWavBytes);
  // A WAV file starts "RIFF....WAVE"; anything else is not a sound.
  if (!output || output->size() < 44 || output->compare(0, 4, "RIFF") != 0 ||
      output->compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  if (!fixWavLengths(*output)) return std::nullopt;
  return output;
}

}  // namespace verbora::server::dictionary
