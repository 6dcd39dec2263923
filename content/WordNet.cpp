/*
 * Loads the WordNet noun files into memory and answers questions about lemmas and synsets. load
 * reads data.noun first, because the sense keys built there later tie the noun counts of
 * cntlist.rev to synsets; index.noun gives each lemma its ordered list of senses. Synsets lie in
 * one vector, and links, senses and counts refer to them by file offset, which find turns into a
 * pointer. Lemmas are stored and looked up through the same normalisation, lowerCase over
 * lemmaText, so both sides must change together.
 */
#include "content/WordNet.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

namespace verbora::content {
namespace {

// Letter case is kept, which lets markedOffensive leave out capitalised names.
std::string lemmaText(std::string lemma) {
  // Adjective lemmas carry markers such as "(p)"; nouns do not, but be safe.
  if (auto paren = lemma.find('('); paren != std::string::npos) lemma.resize(paren);
  std::replace(lemma.begin(), lemma.end(), '_', ' ');
  return lemma;
}

// Changes ASCII letters alone, whatever the locale; bytes of other characters pass through.
std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Splits "definition; \"example one\"; \"example two\"" into its parts.
void splitGloss(std::string_view gloss, Synset& synset) {
  // Without a quote this is npos: substr then takes the whole gloss as the definition, and the
  // loop for examples is skipped.
  std::size_t quote = gloss.find('"');
  std::string_view definition = gloss.substr(0, quote);
  while (!definition.empty() && (definition.back() == ' ' || definition.back() == ';')) {
    definition.remove_suffix(1);
  }
  synset.definition = std::string(definition);
  while (quote != std::string_view::npos) {
    std::size_t close = gloss.find('"', quote + 1);
    // An example whose closing quote is missing is dropped.
    if (close == std::string_view::npos) break;
    synset.examples.emplace_back(gloss.substr(quote + 1, close - quote - 1));
    quote = gloss.find('"', close + 1);
  }
}

// The part of a sense key that names one noun sense: "bat%1:05:00" for
// lemma "bat" in lexicographer file 5 with lexical id 0.
std::string nounSenseKey(std::string lemma, int lexFile, int lexId) {
  // Two-digit numbers make eight characters plus the terminator; snprintf would cut a longer tail
  // rather than overrun the buffer.
  char tail[16];
  std::snprintf(tail, sizeof tail, "%%1:%02d:%02d", lexFile, lexId);
  return lowerCase(std::move(lemma)) + tail;
}

// Reads offset, file number, type and word count, then lemma and id pairs, then four fields per
// pointer, then the gloss after the bar. Returns false when one of the first four fields is
// missing; a number that cannot be converted throws, and load catches it.
bool parseDataLine(const std::string& line, Synset& synset,
                   std::vector<std::string>* senseKeys = nullptr) {
  std::size_t bar = line.find(" | ");
  std::istringstream fields(line.substr(0, bar));
  std::string offset, lexFile, type, countHex;
  if (!(fields >> offset >> lexFile >> type >> countHex)) return false;
  synset.offset = static_cast<std::uint32_t>(std::stoul(offset));
  synset.lexFile = std::stoi(lexFile);
  // The word count is hexadecimal, so "0a" means ten lemmas; the pointer count further on is
  // decimal.
  int wordCount = std::stoi(countHex, nullptr, 16);
  for (int i = 0; i < wordCount; ++i) {
    std::string lemma, lexId;
    fields >> lemma >> lexId;
    if (senseKeys) {
      // Underscores stay in the key, because load looks it up with text cut straight from
      // cntlist.rev. Using lemmaText here would lose every lemma of several words.
      std::string raw = lemma;
      if (auto paren = raw.find('('); paren != std::string::npos) raw.resize(paren);
      // The id is hexadecimal in this file but decimal in a sense key: "a" becomes 10.
      senseKeys->push_back(nounSenseKey(raw, synset.lexFile, std::stoi(lexId, nullptr, 16)));
    }
    synset.lemmas.push_back(lemmaText(lemma));
  }
  int pointerCount = 0;
  fields >> pointerCount;
  for (int i = 0; i < pointerCount; ++i) {
    std::string symbol, target, pos, sourceTarget;
    fields >> symbol >> target >> pos >> sourceTarget;
    // Offsets are relative to the file of their part of speech, so one from another file could hit
    // an unrelated noun here.
    if (pos != "n") continue;
    auto targetOffset = static_cast<std::uint32_t>(std::stoul(target));
    if (symbol == "@" || symbol == "@i") synset.hypernyms.push_back(targetOffset);
    if (symbol == "~") synset.hyponyms.push_back(targetOffset);
    if (symbol == ";u") synset.usageDomains.push_back(targetOffset);
  }
  if (bar != std::string::npos) {
    std::string_view gloss(line);
    gloss.remove_prefix(bar + 3);
    while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\r')) gloss.remove_suffix(1);
    splitGloss(gloss, synset);
  }
  return true;
}

}  // namespace

// The two noun files are required, cntlist.rev is not. `error` may be null.
std::optional<WordNet> WordNet::load(const std::string& directory, std::string* error) {
  WordNet wordNet;
  const std::string dataPath = directory + "/data.noun";
  std::ifstream data(dataPath);
  if (!data) {
    if (error) *error = "cannot read WordNet file " + dataPath + " (package wordnet-base)";
    return std::nullopt;
  }
  std::string line;
  // Sense keys to synsets: the tag counts name senses by key, and their
  // sense numbers need not follow index.noun's order.
  std::unordered_map<std::string, std::uint32_t> senseKeys;
  while (std::getline(data, line)) {
    if (line.rfind("  ", 0) == 0) {
      // The licence header; its first line names the release.
      if (wordNet.m_version.empty() && line.find("WordNet") != std::string::npos) {
        // Drops the leading blanks and the header's own line number; digits later in the line,
        // such as the release, are kept.
        std::size_t start = line.find_first_not_of(" 0123456789");
        wordNet.m_version = line.substr(start == std::string::npos ? 0 : start);
        while (!wordNet.m_version.empty() && wordNet.m_version.back() == ' ') {
          wordNet.m_version.pop_back();
        }
      }
      continue;
    }
    Synset synset;
    std::vector<std::string> keys;
    try {
      if (!parseDataLine(line, synset, &keys)) continue;
    } catch (const std::exception&) {
      continue;  // a damaged line costs one synset, not the run
    }
    // Must come before the synset is moved into the vector. emplace keeps the first synset for a
    // key that turns up twice.
    for (std::string& key : keys) senseKeys.emplace(std::move(key), synset.offset);
    // The size before the push is the index of the new synset. Indices, unlike pointers, stay
    // right while the vector grows.
    wordNet.m_byOffset.emplace(synset.offset, wordNet.m_synsets.size());
    wordNet.m_synsets.push_back(std::move(synset));
  }
  if (wordNet.m_synsets.empty()) {
    if (error) *error = "WordNet file " + dataPath + " holds no synsets";
    return std::nullopt;
  }

  const std::string indexPath = directory + "/index.noun";
  std::ifstream index(indexPath);
  if (!index) {
    if (error) *error = "cannot read WordNet file " + indexPath + " (package wordnet-base)";
    return std::nullopt;
  }
  while (std::getline(index, line)) {
    if (line.rfind("  ", 0) == 0) continue;
    std::istringstream fields(line);
    std::string lemma, pos;
    int synsetCount = 0, pointerCount = 0;
    if (!(fields >> lemma >> pos >> synsetCount >> pointerCount)) continue;
    std::string skip;
    // The pointer symbols are unused, but must be read past to reach the offsets.
    for (int i = 0; i < pointerCount; ++i) fields >> skip;
    fields >> skip >> skip;  // sense_cnt, tagsense_cnt
    std::vector<std::uint32_t> offsets;
    std::string offset;
    while (fields >> offset) offsets.push_back(static_cast<std::uint32_t>(std::stoul(offset)));
    // The order of the offsets is the sense numbering that sense and isDominantSense rely on.
    wordNet.m_senses.emplace(lowerCase(lemmaText(lemma)), std::move(offsets));
  }

  // "lemma%pos:lexfile:id:head:headid sense_number count"; pos 1 is a noun.
  std::ifstream counts(directory + "/cntlist.rev");
  // Without the file the first getline fails and m_tagCounts stays empty, so isDominantSense uses
  // its rules for untagged lemmas.
  while (std::getline(counts, line)) {
    std::istringstream fields(line);
    std::string key;
    int number = 0, count = 0;
    if (!(fields >> key >> number >> count)) continue;
    std::size_t percent = key.find('%');
    if (percent == std::string::npos || percent + 1 >= key.size() || number < 1) continue;
    // Made for every part of speech, so a word tagged purely as a verb has an entry too, with an
    // empty noun map.
    TagCounts& entry = wordNet.m_tagCounts[lowerCase(lemmaText(key.substr(0, percent)))];
    // Taken before the part of speech is looked at, so that a frequent verb can outweigh a rare
    // noun sense.
    entry.highest = std::max(entry.highest, count);
    const char pos = key[percent + 1];
    if (pos == '2') entry.verb = std::max(entry.verb, count);
    if (pos == '3' || pos == '5') entry.adjective = std::max(entry.adjective, count);
    if (pos == '1') {
      // "bat%1:05:00::" up to its head word names the synset.
      std::size_t third = key.find(':', key.find(':', percent) + 1);
      // Finds the colon after the lexical id, so "bat%1:05:00::" is cut to "bat%1:05:00", the form
      // nounSenseKey makes. The npos test is needed because npos + 1 wraps to 0 and would search
      // from the start.
      third = third == std::string::npos ? third : key.find(':', third + 1);
      auto synset = senseKeys.find(lowerCase(key.substr(0, third)));
      // Adds up, as keys that differ in letter case fall together here and may name one synset.
      if (synset != senseKeys.end()) entry.noun[synset->second] += count;
    }
  }
  return wordNet;
}

const Synset* WordNet::find(std::uint32_t offset) const {
  auto it = m_byOffset.find(offset);
  return it == m_byOffset.end() ? nullptr : &m_synsets[it->second];
}

// Accepts any letter case, and spaces or underscores. Null means that the index does not hold the
// lemma.
const std::vector<std::uint32_t>* WordNet::senses(std::string_view lemma) const {
  std::string key = lowerCase(lemmaText(std::string(lemma)));
  auto it = m_senses.find(key);
  return it == m_senses.end() ? nullptr : &it->second;
}

// Also null when the index names an offset whose data line was skipped as damaged.
const Synset* WordNet::sense(std::string_view lemma, int sense) const {
  const auto* offsets = senses(lemma);
  if (!offsets || sense < 1 || sense > static_cast<int>(offsets->size())) return nullptr;
  return find((*offsets)[static_cast<std::size_t>(sense - 1)]);
}

// A lemma with tag counts is judged by them; one without is judged by its place in the index and
// by its field. A synset that is not among the lemma's noun senses fails at once.
bool WordNet::isDominantSense(std::string_view lemma, const Synset& synset) const {
  const auto* offsets = senses(lemma);
  if (!offsets) return false;
  auto at = std::find(offsets->begin(), offsets->end(), synset.offset);
  if (at == offsets->end()) return false;
  // Counted from 0, unlike the argument of sense.
  const std::size_t number = static_cast<std::size_t>(at - offsets->begin());
  auto tagged = m_tagCounts.find(lowerCase(lemmaText(std::string(lemma))));
  // A highest count of 0 says nothing about use, so such a lemma is treated as untagged.
  if (tagged != m_tagCounts.end() && tagged->second.highest > 0) {
    auto counted = tagged->second.noun.find(synset.offset);
    int count = counted == tagged->second.noun.end() ? 0 : counted->second;
    // At least two fifths of the commonest sense, smoothed by one so that
    // 0 against 1 is a tie while 1 against 30 is not. (Stricter ratios
    // cost a seventh of the theme words, most of them well known.)
    // An untagged later sense in another field than the first one is a
    // sense few know: EAGLE the coin after the bird, ANVIL the ear bone
    // after the tool.
    if (count == 0 && number > 0) {
      // If the first sense has no synset here, the fields cannot be compared and the ratio below
      // decides.
      const Synset* first = find(offsets->front());
      if (first && first->lexFile != synset.lexFile) return false;
    }
    // Whole-number form of (count + 1) / (highest + 1) >= 2 / 5. With a highest count of 30 a
    // sense needs 12: 13 * 5 = 65 reaches 31 * 2 = 62, while 11 gives 60 and fails.
    return (count + 1) * 5 >= (tagged->second.highest + 1) * 2;
  }
  if (number == 0) return true;
  // Plants, their food and their wood share one name.
  auto plantLike = [](int file) { return file == 13 || file == 20 || file == 27; };
  if (!plantLike(synset.lexFile)) return false;
  // One earlier sense outside these fields, or one that cannot be found, is enough to refuse: the
  // word may be better known for that.
  for (std::size_t k = 0; k < number; ++k) {
    const Synset* earlier = find((*offsets)[k]);
    if (!earlier || !plantLike(earlier->lexFile)) return false;
  }
  return true;
}

// Looks at the values, since a key listed with a count of 0 also leaves an entry in the map.
bool WordNet::hasNounCounts(std::string_view lemma) const {
  auto tagged = m_tagCounts.find(lowerCase(lemmaText(std::string(lemma))));
  if (tagged == m_tagCounts.end()) return false;
  return std::any_of(tagged->second.noun.begin(), tagged->second.noun.end(),
                     [](const auto& counted) { return counted.second > 0; });
}

bool WordNet::metAsAdjective(std::string_view lemma) const {
  auto tagged = m_tagCounts.find(lowerCase(lemmaText(std::string(lemma))));
  return tagged != m_tagCounts.end() && tagged->second.adjective > 0;
}

bool WordNet::metAsVerb(std::string_view lemma) const {
  auto tagged = m_tagCounts.find(lowerCase(lemmaText(std::string(lemma))));
  return tagged != m_tagCounts.end() && tagged->second.verb > 0;
}

// The queue gives breadth-first order, so a synset with several parents appears at its shallowest
// level. `seen` starts with the root, which keeps a link back to it from listing it or looping.
std::vector<const Synset*> WordNet::descendants(const Synset& root) const {
  std::vector<const Synset*> found;
  std::unordered_set<std::uint32_t> seen{root.offset};
  std::deque<const Synset*> queue{&root};
  while (!queue.empty()) {
    const Synset* current = queue.front();
    queue.pop_front();
    for (std::uint32_t child : current->hyponyms) {
      if (!seen.insert(child).second) continue;
      if (const Synset* synset = find(child)) {
        found.push_back(synset);
        queue.push_back(synset);
      }
    }
  }
  return found;
}

// The marks are matched anywhere in the lower-cased text, so "disparag" covers both "disparaging"
// and "disparagement". A marked gloss marks all lemmas of its synset, apart from those filtered
// out below.
std::vector<std::string> WordNet::markedOffensive() const {
  static constexpr std::string_view kMarks[] = {"obscene",   "vulgar",     "slur",  "disparag",
                                                "offensive", "derogatory", "insult"};
  auto isMarked = [](const std::string& text) {
    std::string lower = lowerCase(text);
    return std::any_of(std::begin(kMarks), std::end(kMarks), [&](std::string_view mark) {
      return lower.find(mark) != std::string::npos;
    });
  };
  std::set<std::string> marked;
  for (const Synset& synset : m_synsets) {
    bool offensive = isMarked(synset.definition);
    for (std::uint32_t domain : synset.usageDomains) {
      if (const Synset* usage = find(domain)) {
        // "obscenity" needs its own comparison, because "obscene" is not contained in it.
        for (const std::string& lemma : usage->lemmas)
          offensive = offensive || isMarked(lemma) || lemma == "obscenity" || lemma == "vulgarism";
      }
    }
    if (!offensive) continue;
    // Drops lemmas of several words and those with a capital letter.
    for (const std::string& lemma : synset.lemmas) {
      if (lemma.find(' ') == std::string::npos && lemma == lowerCase(lemma)) marked.insert(lemma);
    }
  }
  // The set has already sorted the lemmas and removed repeats from different synsets.
  return {marked.begin(), marked.end()};
}

}  // namespace verbora::content
