#pragma once
// Read-only access to an installed WordNet database (the index.*, data.*,
// *.exc and cntlist.rev files of one folder).
//
// The index and count files are read into memory once and searched by
// binary search (they are sorted byte-wise); the large data files are mapped
// and each synset is parsed from its byte offset when it is asked for, so
// opening costs a few milliseconds and little memory. Base forms follow
// WordNet's own rules: the exception lists first ("geese" -> "goose"), then
// the detachment suffixes of each part of speech. After construction the
// object is immutable: any thread may call any const function.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verbora::server::dictionary {

enum class PartOfSpeech { noun, verb, adjective, adverb };
inline constexpr std::size_t kPartsOfSpeech = 4;

// The answer's label for a part of speech ("noun", "verb", "adjective", "adverb").
std::string_view partOfSpeechName(PartOfSpeech part);

struct Sense {
  std::string definition;
  std::string example;  // the gloss's first quoted example; empty when it has none
};

// All senses of one part of speech for one looked-up word, most frequent first.
struct Meaning {
  PartOfSpeech partOfSpeech = PartOfSpeech::noun;
  std::vector<Sense> senses;
  int firstSenseCount = 0;  // tagged uses of the most frequent sense, for ordering the meanings
};

class WordNet {
 public:
  // Opens the database in `folder`; throws std::runtime_error naming the
  // missing or unreadable file.
  explicit WordNet(const std::string& folder);
  ~WordNet();
  WordNet(const WordNet&) = delete;
  WordNet& operator=(const WordNet&) = delete;

  // The meanings of `word` (lower-case a-z) through all its base forms, one
  // per part of speech that has any, the part whose first sense is used most
  // often first; at most `maxSenses` senses each. Empty for an unknown word.
  std::vector<Meaning> lookUp(std::string_view word, std::size_t maxSenses) const;

  // The base forms of `word` that the index knows for `part`, in WordNet's
  // order (the word itself, then exceptions or detached suffixes).
  std::vector<std::string> baseForms(std::string_view word, PartOfSpeech part) const;

 private:
  struct MappedFile;
  struct Index {
    std::string text;                     // the whole file
    std::vector<std::string_view> lines;  // the sorted entries, licence header skipped
  };
  std::string_view indexLine(PartOfSpeech part, std::string_view lemma) const;
  bool isInIndex(PartOfSpeech part, std::string_view lemma) const;
  int senseCount(std::string_view senseKeyPrefix) const;

  std::array<Index, kPartsOfSpeech> m_indexes;
  std::array<std::unique_ptr<MappedFile>, kPartsOfSpeech> m_data;
  std::array<std::unordered_multimap<std::string, std::string>, kPartsOfSpeech> m_exceptions;
  Index m_counts;  // cntlist.rev: "sense_key sense_number tag_count"
};

}  // namespace verbora::server::dictionary
