/*
 * Turns a requested word into a JSON dictionary answer or a pronunciation sound, doing the slow
 * work once and reusing the result. Both paths first reduce the text to a checked lower-case word,
 * which then serves as cache key, database key and file name. Look-ups go from the memory cache to
 * WordNet and the speech program; sounds go from the audio folder to the speech program and, for
 * Ogg, an encoder. The two paths meet where a cached look-up also tells whether a word may be
 * spoken. After construction the state that changes is the cache and the atomic counters.
 */
#include "server/dictionary/DictionaryService.h"

#include "engine/io/Log.h"
#include "server/dictionary/OggVorbis.h"
#include "server/dictionary/WordNet.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace verbora::server::dictionary {
namespace {

constexpr std::string_view kDictionaryLog = "dictionary";

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxWordLength = 32;
// The panel shows one definition per part of speech; a few more keep the
// answer useful to other readers while bounding its size.
constexpr std::size_t kMaxSenses = 8;

// The ordered JSON type keeps the fields in the order they are added here. This dump throws on
// invalid UTF-8, so callers must pass well-formed text.
std::string failureBody(std::string_view title, std::string_view message,
                        std::string_view resolution) {
  Json body = Json::object();
  body["title"] = title;
  body["message"] = message;
  body["resolution"] = resolution;
  return body.dump();
}

std::shared_ptr<const Answer> makeShared(int status, std::string body) {
  return std::make_shared<const Answer>(Answer{status, std::move(body)});
}

std::shared_ptr<const std::string> jsonBody(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

AudioAnswer audioFailure(int status, std::string_view message) {
  Json body = Json::object();
  body["error"] = message;
  return {status, "application/json", jsonBody(body.dump())};
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Writes through a temporary file and a rename, so a reader (or a crash)
// never sees half a sound; two requests racing for one word both write
// whole files and the last rename wins.
bool writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
  static std::atomic<unsigned> sequence{0};
  std::filesystem::path temporary = path;
  // The process id and the sequence number give concurrent writers separate temporary files. The
  // name ends like goose.wav.tmp-123-0, so its extension is .tmp-123-0 and a leftover is not
  // counted as a sound at the next start.
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sequence.fetch_add(1));
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The bytes are flushed before the rename, so that after a crash the final name does not refer
  // to contents that never reached the disk.
  bool ok = written == bytes.size() && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace

// Goose becomes goose, while ice-cream and an empty text give nothing. The result holds only a to
// z, which is why it can go into file names and addresses without escaping.
std::optional<std::string> checkedWord(std::string_view text) {
  if (text.empty() || text.size() > kMaxWordLength) return std::nullopt;
  std::string word;
  word.reserve(text.size());
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return std::nullopt;
    word += c;
  }
  return word;
}

// The speech and cache members read m_options, not the moved-from parameter, and so depend on
// m_options being declared before them in the class.
DictionaryService::DictionaryService(DictionaryOptions options)
    : m_options(std::move(options)),
      m_speech(m_options.speechProgram),
      m_cache(m_options.cacheCapacity) {
  m_refused = makeShared(
      400, failureBody("Not a word", "Only words of 1 to 32 letters from a to z can be looked up.",
                       "Check the spelling and try again."));
  m_noDatabase = makeShared(
      503, failureBody("Dictionary unavailable", "The dictionary is not installed on this server.",
                       "Try again later."));
  // A missing dictionary does not stop the server: m_wordnet stays null, and the methods that need
  // it must test for that before using it.
  try {
    m_wordnet = std::make_unique<WordNet>(m_options.wordnetFolder);
  } catch (const std::exception& error) {
    m_unavailable = error.what();
    io::logWarning(kDictionaryLog, "dictionary_missing",
                   {{"folder", m_options.wordnetFolder}, {"error", m_unavailable}});
  }
  std::error_code error;
  std::filesystem::create_directories(m_options.audioFolder, error);
  std::size_t files = 0;
  // Sounds kept by earlier runs count towards the limit. If the folder cannot be read, the error
  // overload yields an empty range and the count starts at 0.
  for (const auto& entry : std::filesystem::directory_iterator(m_options.audioFolder, error)) {
    if (entry.path().extension() == ".wav" || entry.path().extension() == ".ogg") ++files;
  }
  m_audioFiles = files;
}

// Defined here because the header only forward-declares WordNet, and unique_ptr needs the complete
// type to delete it.
DictionaryService::~DictionaryService() = default;

std::shared_ptr<const Answer> DictionaryService::quickAnswer(std::string_view text) {
  auto word = checkedWord(text);
  if (!word) return m_refused;
  if (!m_wordnet) return m_noDatabase;
  auto cached = m_cache.find(*word);
  if (cached) m_hits.fetch_add(1, std::memory_order_relaxed);
  // A null result means the caller has to use lookUp. The miss is not counted here, since lookUp
  // counts it and would otherwise count the same request twice.
  return cached;
}

std::shared_ptr<const Answer> DictionaryService::lookUp(std::string_view text) {
  auto word = checkedWord(text);
  if (!word) return m_refused;
  if (!m_wordnet) return m_noDatabase;
  if (auto cached = m_cache.find(*word)) {
    m_hits.fetch_add(1, std::memory_order_relaxed);
    return cached;
  }
  // No lock is held while the answer is made, so two threads missing the same word may both make
  // it; the later insert then replaces the earlier one. Not-found answers are cached too, which
  // spares repeated searches for the same unknown word.
  m_misses.fetch_add(1, std::memory_order_relaxed);
  auto answer = makeAnswer(*word);
  m_cache.insert(*word, answer);
  return answer;
}

// Needs a checked word and an open m_wordnet, as lookUp ensures. The speech program is asked for
// the IPA only after WordNet has found a meaning.
std::shared_ptr<const Answer> DictionaryService::makeAnswer(const std::string& word) const {
  std::vector<Meaning> meanings = m_wordnet->lookUp(word, kMaxSenses);
  if (meanings.empty()) {
    return makeShared(404, failureBody("No Definitions Found",
                                       "The dictionary has no entry for \"" + word + "\".",
                                       "Check the spelling, or look up another form of the word."));
  }
  Json entry = Json::object();
  entry["word"] = word;
  Json phonetics = Json::array();
  // Without an IPA text the phonetics array stays empty, audio address included, and the
  // definitions are still answered with 200.
  if (auto ipa = m_speech.ipa(word)) {
    Json phonetic = Json::object();
    phonetic["text"] = "/" + *ipa + "/";
    phonetic["audio"] = m_options.audioBaseUrl + word + ".wav";
    phonetics.push_back(std::move(phonetic));
  }
  entry["phonetics"] = std::move(phonetics);
  Json list = Json::array();
  for (const Meaning& meaning : meanings) {
    Json item = Json::object();
    item["partOfSpeech"] = partOfSpeechName(meaning.partOfSpeech);
    Json definitions = Json::array();
    for (const Sense& sense : meaning.senses) {
      Json definition = Json::object();
      definition["definition"] = sense.definition;
      definition["example"] = sense.example;
      definitions.push_back(std::move(definition));
    }
    item["definitions"] = std::move(definitions);
    list.push_back(std::move(item));
  }
  entry["meanings"] = std::move(list);
  Json answer = Json::array();
  answer.push_back(std::move(entry));
  // Invalid UTF-8 in the dictionary text is replaced by U+FFFD; the default handler would throw
  // and lose the whole answer.
  return makeShared(200, answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Uses a cached answer's status when there is one, so a cached 404 settles the question without
// WordNet. Otherwise it asks for a single sense, as one is enough. The caller must have checked
// m_wordnet.
bool DictionaryService::isKnown(const std::string& word) {
  if (auto cached = m_cache.find(word)) return cached->status == 200;
  return !m_wordnet->lookUp(word, 1).empty();
}

AudioAnswer DictionaryService::audio(std::string_view fileName) {
  const bool ogg = fileName.ends_with(".ogg");
  if (!ogg && !fileName.ends_with(".wav")) {
    return audioFailure(404, "pronunciations are served as <word>.wav or <word>.ogg");
  }
  // Both endings are four bytes long, so goose.ogg leaves goose. A bare .wav leaves an empty word,
  // which is refused with 400.
  auto word = checkedWord(fileName.substr(0, fileName.size() - 4));
  if (!word)
    return audioFailure(400, "only words of 1 to 32 letters from a to z have a pronunciation");
  if (!m_wordnet) return audioFailure(503, "the dictionary is not installed on this server");
  // Only words the dictionary knows are ever spoken, so the folder of sounds
  // is bounded by the word list and no request can make the server run the
  // speech program on arbitrary text.
  if (!isKnown(*word)) return audioFailure(404, "no pronunciation for an unknown word");
  const std::string_view type = ogg ? "audio/ogg" : "audio/wav";

  const std::filesystem::path path = m_options.audioFolder / (*word + (ogg ? ".ogg" : ".wav"));
  if (auto cached = readFile(path)) {
    m_audioHits.fetch_add(1, std::memory_order_relaxed);
    return {200, type, std::make_shared<const std::string>(std::move(*cached))};
  }
  // Counts a request whose exact format was not on disk, even if an Ogg request then finds the WAV
  // file and needs only encoding.
  m_audioMisses.fetch_add(1, std::memory_order_relaxed);
  const std::filesystem::path wavPath = m_options.audioFolder / (*word + ".wav");
  std::optional<std::string> sound = ogg ? readFile(wavPath) : std::nullopt;
  if (!sound) {
    sound = m_speech.wav(*word);
    if (!sound) {
      io::logWarning(kDictionaryLog, "speech_failed", {{"word", *word}});
      return audioFailure(503, "the pronunciation could not be made, try again");
    }
    // For an Ogg request the WAV is kept as well, so a later request for either format can skip
    // the speech program.
    keep(wavPath, *sound);
  }
  if (ogg) {
    sound = encodeOggVorbis(*sound);
    if (!sound) return audioFailure(503, "the pronunciation could not be encoded");
    keep(path, *sound);
  }
  return {200, type, std::make_shared<const std::string>(std::move(*sound))};
}

// A sound that is not stored, because the limit is reached or the write failed, is still sent to
// the client; it is just made again next time.
void DictionaryService::keep(const std::filesystem::path& path, const std::string& bytes) {
  if (m_audioFiles.load() < m_options.maxAudioFiles && writeAtomically(path, bytes))
    m_audioFiles.fetch_add(1);
}

std::string DictionaryService::renderMetrics() const {
  auto line = [](std::string& out, const char* name, const char* labels, std::uint64_t value) {
    out += name;
    out += labels;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
  };
  std::string out;
  out +=
      "# HELP verbora_dictionary_lookups_total Dictionary look-ups answered from the memory cache "
      "(hit) or made (miss).\n";
  out += "# TYPE verbora_dictionary_lookups_total counter\n";
  // Gives a line such as verbora_dictionary_lookups_total{result="hit"} 12. The counters are read
  // one after another while requests go on, so the values need not belong to the same instant.
  line(out, "verbora_dictionary_lookups_total", "{result=\"hit\"}",
       m_hits.load(std::memory_order_relaxed));
  line(out, "verbora_dictionary_lookups_total", "{result=\"miss\"}",
       m_misses.load(std::memory_order_relaxed));
  out +=
      "# HELP verbora_dictionary_audio_total Pronunciations read from the disk cache (hit) or made "
      "(miss).\n";
  out += "# TYPE verbora_dictionary_audio_total counter\n";
  line(out, "verbora_dictionary_audio_total", "{result=\"hit\"}",
       m_audioHits.load(std::memory_order_relaxed));
  line(out, "verbora_dictionary_audio_total", "{result=\"miss\"}",
       m_audioMisses.load(std::memory_order_relaxed));
  out += "# HELP verbora_dictionary_speech_programs_total Speech programs started.\n";
  out += "# TYPE verbora_dictionary_speech_programs_total counter\n";
  line(out, "verbora_dictionary_speech_programs_total", "", m_speech.started());
  out += "# HELP verbora_dictionary_cached_answers Answers held in the memory cache.\n";
  out += "# TYPE verbora_dictionary_cached_answers gauge\n";
  line(out, "verbora_dictionary_cached_answers", "", m_cache.size());
  return out;
}

}  // namespace verbora::server::dictionary
