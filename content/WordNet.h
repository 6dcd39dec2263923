#pragma once
// The noun half of WordNet 3.0, read from its data.noun and index.noun files:
// synsets with their lemmas, gloss, hypernym and hyponym links and usage
// marks. The generator takes themes (the hyponyms of a category synset),
// definitions and synonyms from it.
//
// Loaded once and then read-only; reading is safe from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verbora::content {

struct Synset {
  std::uint32_t offset = 0;
  std::vector<std::string> lemmas;          // as written, '_' turned into ' '
  std::string definition;                   // the gloss before its quoted examples
  std::vector<std::string> examples;        // the quoted example sentences
  std::vector<std::uint32_t> hypernyms;     // '@' and '@i'
  std::vector<std::uint32_t> hyponyms;      // '~' only: instances are proper names
  std::vector<std::uint32_t> usageDomains;  // ';u': slang, vulgarism, ethnic slur...
  int lexFile = 0;                          // lexicographer file: 13 food, 20 plant...
};

class WordNet {
 public:
  // Reads data.noun, index.noun and (when present) cntlist.rev from `directory`. Empty with a
  // one-line reason in *error when a file is missing or unreadable.
  static std::optional<WordNet> load(const std::string& directory, std::string* error);

  // The synset at a data.noun offset, or null. Valid while this object lives.
  const Synset* find(std::uint32_t offset) const;

  // The synset of the `sense`-th (1-based) noun sense of `lemma` (spaces or
  // underscores), or null.
  const Synset* sense(std::string_view lemma, int sense) const;

  // Offsets of all noun senses of a lower-case lemma, most frequent first.
  const std::vector<std::uint32_t>* senses(std::string_view lemma) const;

  // True when `synset` is the sense people know `lemma` by. With tag counts
  // (cntlist.rev: how often each sense of each part of speech was met in the
  // tagged corpus), its count must be close to the lemma's most frequent
  // sense of any part of speech: STEAL is a verb before a baseball steal, DIE
  // a verb before a metal-shaping tool. An untagged lemma keeps its first
  // noun sense, and the food sense of a plant (CHERRY's fruit after the tree
  // and its wood), which WordNet lists in no useful order.
  bool isDominantSense(std::string_view lemma, const Synset& synset) const;

  // True when the tagged corpus met `lemma` as a noun. Without noun counts
  // WordNet lists the noun senses in no useful order (CLEMENCY's mild
  // weather before mercy), so callers ask more of such a word.
  bool hasNounCounts(std::string_view lemma) const;

  // True when the tagged corpus met `lemma` as an adjective (MUM, GAUDY,
  // SALLOW) or as a verb (PALL, MULL).
  bool metAsAdjective(std::string_view lemma) const;
  bool metAsVerb(std::string_view lemma) const;

  // Every synset below `root` through hyponym links, root excluded, in a
  // fixed order (breadth first, links in file order), each once.
  std::vector<const Synset*> descendants(const Synset& root) const;

  // Lower-case single-word lemmas whose gloss or usage domain marks them as
  // obscene, vulgar, a slur, disparaging or offensive, sorted.
  std::vector<std::string> markedOffensive() const;

  // The first line of the package's licence header, naming the version.
  const std::string& version() const { return m_version; }

  std::size_t synsetCount() const { return m_synsets.size(); }

 private:
  std::vector<Synset> m_synsets;
  std::unordered_map<std::uint32_t, std::size_t> m_byOffset;
  std::unordered_map<std::string, std::vector<std::uint32_t>> m_senses;
  struct TagCounts {
    std::unordered_map<std::uint32_t, int> noun;  // by synset offset
    int highest = 0;                              // over every sense of every part of speech
    int verb = 0;                                 // over the verb senses
    int adjective = 0;                            // over the adjective senses, satellites included
  };
  std::unordered_map<std::string, TagCounts> m_tagCounts;
  std::string m_version;
};

}  // namespace verbora::content
