#include "content/Themes.h"

#include "content/Clues.h"

#include <algorithm>
#include <set>

namespace verbora::content {
namespace {

// A theme needs at least this many words to fill its puzzles with variety.
constexpr std::size_t kMinPoolSize = 24;
// A theme word must carry the theme's meaning in one of its first senses.
constexpr int kMainSenses = 2;

}  // namespace

std::vector<const ThemeWord*> ThemePool::wordsOfLength(int length, int maxTier) const {
  std::vector<const ThemeWord*> found;
  for (const ThemeWord& word : words) {
    if (static_cast<int>(word.word.size()) == length && word.tier <= maxTier) found.push_back(&word);
  }
  return found;
}

const std::vector<Theme>& builtInThemes() {
  static const std::vector<Theme> themes = {
      {"fruit", "Fruit", "edible fruit", 1, 0.02},
      {"vegetable", "Vegetables", "vegetable", 1, 0.30},
      {"bird", "Birds", "bird", 1, 0.55},
      {"fish", "Fish", "fish", 1, 0.58},
      {"mammal", "Mammals", "placental", 1, 0.08},
      {"insect", "Insects", "insect", 1, 0.20},
      {"reptile", "Reptiles", "reptile", 1, 0.33},
      {"dog", "Dogs", "dog", 1, 0.07},
      {"tree", "Trees", "tree", 1, 0.36},
      {"flower", "Flowers", "flower", 1, 0.90},
      {"herb", "Herbs", "herb", 2, 0.28},
      {"tool", "Tools", "tool", 1, 0.12},
      {"instrument", "Music", "musical instrument", 1, 0.75},
      {"vehicle", "Vehicles", "vehicle", 1, 0.62},
      {"boat", "Boats", "boat", 1, 0.57},
      {"body", "Body Parts", "body part", 1, 0.97},
      {"clothing", "Clothing", "clothing", 1, 0.83},
      {"furniture", "Furniture", "furniture", 1, 0.10},
      {"building", "Buildings", "building", 1, 0.14},
      {"dish", "Dishes", "dish", 2, 0.05},
      {"drink", "Drinks", "beverage", 1, 0.50},
      {"sport", "Sports", "sport", 1, 0.40},
      {"weapon", "Weapons", "weapon", 1, 0.00},
      {"fabric", "Fabrics", "fabric", 1, 0.80},
      {"color", "Colors", "chromatic color", 1, 0.85},
      {"weather", "Weather", "atmospheric phenomenon", 1, 0.60},
      {"kitchen", "Kitchen", "kitchen utensil", 1, 0.16},
      {"room", "Rooms", "room", 1, 0.18},
      {"dance", "Dances", "dance", 1, 0.88},
      {"worker", "Jobs", "worker", 1, 0.25},
      {"feeling", "Feelings", "feeling", 1, 0.93},
      {"game", "Games", "game", 2, 0.47},
      {"bread", "Baking", "baked goods", 1, 0.09},
      {"landform", "Landscape", "geological formation", 1, 0.34},
      {"rock", "Rocks", "rock", 1, 0.11},
      {"shoe", "Footwear", "footwear", 2, 0.78},
      {"toy", "Toys", "plaything", 1, 0.52},
  };
  return themes;
}

std::vector<ThemePool> buildThemePools(const WordNet& wordNet, const Lexicon& lexicon,
                                       GateStats& stats) {
  std::vector<ThemePool> pools;
  for (const Theme& theme : builtInThemes()) {
    const Synset* root = wordNet.sense(theme.lemma, theme.sense);
    if (!root) continue;
    ThemePool pool{theme, {}};
    std::set<std::string> seen;
    for (const Synset* synset : wordNet.descendants(*root)) {
      for (const std::string& lemma : synset->lemmas) {
        if (lemma.find(' ') != std::string::npos || lemma.find('-') != std::string::npos) continue;
        if (!seen.insert(lemma).second) continue;
        ++stats.themeCandidates;
        int length = static_cast<int>(lemma.size());
        if (!isLowerAlpha(lemma) || length < kMinWordLength || length > kMaxWordLength ||
            mentionsWord(theme.lemma, lemma)) {
          ++stats.rejectedNotCommon;
          continue;
        }
        if (lexicon.isBlocked(lemma)) {
          ++stats.rejectedBlocked;
          continue;
        }
        if (!lexicon.isTarget(lemma)) {
          ++stats.rejectedNotCommon;
          continue;
        }
        // Only a word's main senses: "steel" is an alloy before it is a sword,
        // and a player reads the word in its everyday sense.
        const auto* senses = wordNet.senses(lemma);
        if (!senses || std::find(senses->begin(), senses->begin() + std::min<std::ptrdiff_t>(
                                                                   kMainSenses, static_cast<std::ptrdiff_t>(senses->size())),
                                 synset->offset) == senses->begin() + std::min<std::ptrdiff_t>(
                                                                   kMainSenses, static_cast<std::ptrdiff_t>(senses->size()))) {
          ++stats.rejectedMinorSense;
          continue;
        }
        ClueRejection why = ClueRejection::None;
        auto clues = makeClues(wordNet, *synset, lemma, &why);
        if (!clues) {
          if (why == ClueRejection::NoDefinition) ++stats.rejectedClueMissing;
          if (why == ClueRejection::DefinitionNamesWord) ++stats.rejectedClueNamesWord;
          if (why == ClueRejection::DefinitionTooLong) ++stats.rejectedClueTooLong;
          continue;
        }
        ++stats.acceptedThemeWords;
        if (clues->second.empty()) ++stats.secondClueEmpty;
        pool.words.push_back({upperCase(lemma), clues->first, clues->second,
                              lexicon.tier(lemma)});
      }
    }
    std::sort(pool.words.begin(), pool.words.end(),
              [](const ThemeWord& a, const ThemeWord& b) { return a.word < b.word; });
    if (pool.words.size() >= kMinPoolSize) pools.push_back(std::move(pool));
  }
  return pools;
}

}  // namespace verbora::content
