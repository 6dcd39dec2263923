/*
 * Turns a fixed table of WordNet categories into the word pools that puzzles draw on.
 * builtInThemes holds the table; buildThemePools walks the synsets below each root, sends their
 * lemmas through a chain of gates, gets clues for the survivors, then sorts them and works out
 * which pairs clash. adultOnlySynsets supplies the synsets the build skips, and adultOnlyWords
 * turns the same synsets into a plain word list. Lookups on a finished pool rely on the order the
 * build leaves: words sorted first, then a clash table indexed by position, so a pool's words must
 * not be added, removed or reordered afterwards.
 */
#include "content/Themes.h"

#include "content/Clues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace verbora::content {
namespace {

// A theme needs at least this many words to fill its puzzles with variety;
// levels pass over a theme whose fresh words run short (see the generator).
constexpr std::size_t kMinPoolSize = 10;
// Below this a word is too rare for any level (see the floors by level).
constexpr double kPoolZipfFloor = 1.8;
// Below this a word met only as a verb is left out of themes (see below).
constexpr double kUnrankedZipf = 3.0;

}  // namespace

// Scans the whole pool, so the result keeps the pool's alphabetical order and is empty when
// nothing fits. The pointers lead into this pool's own vector. cluesClash turns such pointers back
// into positions by subtraction, so it must be given words of the same pool, not of a copy.
std::vector<const ThemeWord*> ThemePool::wordsOfLength(int length, int maxTier,
                                                       double minZipf) const {
  std::vector<const ThemeWord*> found;
  for (const ThemeWord& word : words) {
    // Both limits include their own value: with maxTier 35 and minZipf 3.0, a word of tier 35 and
    // Zipf 3.0 is taken.
    if (static_cast<int>(word.word.size()) == length && word.tier <= maxTier &&
        word.zipf >= minZipf) {
      found.push_back(&word);
    }
  }
  return found;
}

// The lambda runs on the first call only, and C++ makes other threads wait until it has finished.
// Later calls return the same list, so references to its themes stay good for the rest of the
// program.
const std::vector<Theme>& builtInThemes() {
  // Each theme's roots hold together: the words under them belong to one
  // picture a player can name. Hues are spread by the golden ratio, so that
  // neighbouring themes differ in colour.
  static const std::vector<Theme> themes = [] {
    // An entry gives the id, the title and the roots; hue and motif are filled in below. The sense
    // number picks one meaning of a lemma, which is why "meal" and "season" can each stand twice
    // in a theme. The order of roots counts, because a lemma reached from two roots of one theme
    // is judged under the first. The id is also the key of the motif table and the name that hand
    // clues are matched against, so a renamed id has to change there too.
    std::vector<Theme> list = {
        {"fruit", "Fruit", {{"edible fruit", 1}}},
        {"berry", "Berries and Nuts", {{"berry", 1}, {"edible nut", 1}}},
        {"vegetable", "Vegetables", {{"vegetable", 1}}},
        {"rootveg",
         "Roots, Beans and Grains",
         {{"root vegetable", 1}, {"legume", 3}, {"cereal", 1}, {"grain", 2}}},
        {"bird", "Birds", {{"bird", 1}}},
        {"waterbird",
         "Wild Birds",
         {{"aquatic bird", 1}, {"bird of prey", 1}, {"game bird", 1}, {"oscine", 1}}},
        {"poultry", "Farmyard", {{"poultry", 1}, {"cattle", 1}, {"young mammal", 1}}},
        {"shellfish", "Seafood", {{"seafood", 1}, {"mollusk", 1}, {"crustacean", 1}}},
        {"mammal", "Mammals", {{"placental", 1}}},
        {"hoofed", "Hoofed Animals", {{"ungulate", 1}}},
        {"cat", "Cats", {{"feline", 1}}},
        {"primate", "Apes and Monkeys", {{"primate", 2}}},
        {"sea", "Sea Creatures", {{"whale", 2}, {"fish", 1}}},
        {"insect", "Insects", {{"insect", 1}}},
        {"bug", "Creepy Crawlies", {{"arachnid", 1}, {"beetle", 1}, {"butterfly", 1}, {"worm", 1}}},
        {"reptile", "Reptiles and Frogs", {{"reptile", 1}, {"amphibian", 3}}},
        {"pet", "Pets", {{"domestic animal", 1}, {"dog", 1}, {"horse", 1}, {"rodent", 1}}},
        {"tree", "Trees", {{"tree", 1}}},
        {"shrub", "Shrubs", {{"shrub", 1}}},
        {"plant",
         "Garden Plants",
         {{"flowering plant", 1}, {"vine", 1}, {"grass", 1}, {"flower", 1}}},
        {"tool", "Tools", {{"tool", 1}}},
        {"blade", "Cutting Tools", {{"cutting implement", 1}, {"edge tool", 1}}},
        {"gauge", "Measuring", {{"measuring instrument", 1}, {"timepiece", 1}}},
        {"machine", "Machines", {{"machine", 1}, {"home appliance", 1}}},
        {"instrument", "Music", {{"musical instrument", 1}}},
        {"wind", "Wind Instruments", {{"wind instrument", 1}}},
        {"strings",
         "Strings and Drums",
         {{"stringed instrument", 1}, {"percussion instrument", 1}}},
        {"musicstyle", "Songs and Styles", {{"musical style", 1}, {"song", 1}}},
        {"performer", "On Stage", {{"performer", 1}, {"entertainer", 1}, {"musician", 1}}},
        {"vehicle", "Vehicles", {{"vehicle", 1}}},
        {"car", "On the Road", {{"motor vehicle", 1}, {"public transport", 1}}},
        {"aircraft", "Aircraft", {{"aircraft", 1}}},
        {"boat", "Boats and Ships", {{"boat", 1}, {"ship", 1}}},
        {"road", "Roads", {{"road", 1}}},
        {"body", "Body Parts", {{"body part", 1}}},
        {"clothing", "Clothing", {{"clothing", 1}}},
        {"garment", "Garments", {{"garment", 1}}},
        {"hat", "Hats and Shoes", {{"headdress", 1}, {"hat", 1}, {"footwear", 2}}},
        {"jewelry", "Jewelry", {{"jewelry", 1}, {"gem", 2}}},
        {"fabric", "Fabrics", {{"fabric", 1}}},
        {"fastener", "Fasteners", {{"fastener", 2}}},
        {"furniture", "Furniture", {{"furniture", 1}, {"seat", 3}, {"bed", 1}}},
        {"container", "Containers", {{"container", 1}, {"bag", 1}, {"box", 1}, {"basket", 1}}},
        {"kitchen",
         "Kitchen",
         {{"kitchen utensil", 1}, {"cookware", 1}, {"tableware", 1}, {"kitchen appliance", 1}}},
        {"toiletry", "Bathroom", {{"toiletry", 1}, {"cosmetic", 1}}},
        {"building", "Buildings", {{"building", 1}, {"shop", 1}, {"tower", 1}, {"bridge", 1}}},
        {"dwelling", "Homes", {{"dwelling", 1}}},
        {"room", "Rooms", {{"room", 1}}},
        {"material", "Building Materials", {{"building material", 1}}},
        {"dish", "Dishes", {{"dish", 2}, {"soup", 1}, {"sandwich", 1}, {"pasta", 2}}},
        {"meat", "Meat", {{"meat", 1}}},
        {"bread", "Baking", {{"baked goods", 1}, {"cake", 3}, {"pastry", 2}}},
        {"sweet", "Sweets", {{"sweet", 3}, {"dessert", 1}}},
        {"condiment", "Sauces", {{"condiment", 1}}},
        {"drink", "Drinks", {{"beverage", 1}, {"dairy product", 1}}},
        {"sport", "Sports", {{"sport", 1}, {"athlete", 1}, {"contest", 1}}},
        {"sportsgear", "Sports Gear", {{"sports equipment", 1}, {"game equipment", 1}}},
        {"game", "Games", {{"game", 2}}},
        {"cardgame", "Card and Board Games", {{"card game", 1}, {"board game", 1}}},
        {"toy", "Toys", {{"plaything", 1}}},
        {"dance", "Dances", {{"dance", 1}}},
        {"weapon", "Weapons", {{"weapon", 1}}},
        {"color", "Colors", {{"chromatic color", 1}}},
        {"weather", "Weather", {{"atmospheric phenomenon", 1}, {"storm", 1}, {"wind", 1}}},
        {"sky", "In the Sky", {{"celestial body", 1}}},
        {"landform", "Landscape", {{"geological formation", 1}, {"natural elevation", 1}}},
        {"water", "Waters", {{"body of water", 1}}},
        {"place", "Places", {{"geographic area", 1}}},
        {"rock", "Rocks", {{"rock", 1}}},
        {"mineral", "Minerals and Fuels", {{"mineral", 1}, {"fuel", 1}}},
        {"metal", "Metals", {{"metallic element", 1}}},
        {"worker", "Jobs", {{"worker", 1}}},
        {"relative", "Family", {{"relative", 1}, {"child", 1}, {"juvenile", 1}}},
        {"feeling", "Feelings", {{"feeling", 1}}},
        {"illness", "Ailments", {{"disease", 1}, {"ill health", 1}}},
        {"book", "Reading", {{"publication", 1}, {"literary composition", 1}}},
        {"coin", "Money", {{"coin", 1}}},
        {"meal", "Meals", {{"meal", 1}, {"meal", 2}, {"course", 7}}},
        {"myth", "Myths and Legends", {{"mythical monster", 1}, {"imaginary being", 1}}},
        {"currency", "Currencies", {{"monetary unit", 1}}},
        {"pen", "Writing and Drawing", {{"writing implement", 1}}},
        {"light", "Lights", {{"source of illumination", 1}, {"lamp", 1}}},
        {"science", "Sciences", {{"natural science", 1}, {"social science", 1}}},
        {"fungus", "Mushrooms", {{"fungus", 1}}},
        {"gesture", "Gestures", {{"gesture", 1}}},
        {"sound", "Sounds", {{"sound", 4}, {"noise", 1}}},
        {"party", "Celebrations", {{"celebration", 1}, {"party", 1}}},
        {"school", "Schools", {{"educational institution", 1}}},
        {"story", "Stories", {{"narrative", 1}}},
        {"scientist", "Scientists", {{"scientist", 1}}},
        {"writer", "Writers", {{"writer", 1}}},
        {"artist", "Artists", {{"artist", 1}}},
        {"leader", "Leaders", {{"leader", 1}, {"ruler", 1}}},
        {"expert", "Experts", {{"expert", 1}}},
        {"number", "Shapes and Numbers", {{"integer", 1}, {"plane figure", 1}}},
        {"spice", "Herbs and Spices", {{"spice", 2}, {"flavorer", 1}, {"herb", 2}}},
        {"bone", "Bones", {{"bone", 1}}},
        {"invertebrate", "Small Creatures", {{"invertebrate", 1}}},
        {"plantpart", "Plant Parts", {{"plant part", 1}}},
        {"trait", "Character", {{"trait", 1}, {"virtue", 2}}},
        {"bedding", "Bedding", {{"bedclothes", 1}}},
        {"computer", "Computers", {{"computer", 1}, {"electronic equipment", 1}}},
        {"optics", "Lenses", {{"optical instrument", 1}}},
        {"medicine", "Medicine", {{"medicine", 2}}},
        {"element", "Elements", {{"chemical element", 1}}},
        {"cord", "Ropes and Cords", {{"cord", 1}}},
        {"barrier", "Fences and Walls", {{"barrier", 1}}},
        {"season", "Seasons", {{"season", 2}, {"season", 1}}},
        {"weight", "Weights and Volumes", {{"weight unit", 2}, {"volume unit", 1}}},
        {"officer", "Officers", {{"military officer", 1}, {"sailor", 1}, {"serviceman", 1}}},
        {"traveler", "Travelers", {{"traveler", 1}}},
        {"craftsman", "Crafts", {{"craftsman", 3}}},
        {"snack", "Snacks", {{"snack food", 1}}},
        {"foodfish", "Fish Market", {{"food fish", 1}}},
        {"conifer", "Evergreens", {{"conifer", 1}, {"palm", 3}}},
        {"salad", "Salad", {{"salad green", 1}}},
        {"socialdance", "Dancing", {{"social dancing", 1}}},
        {"time", "Time", {{"time period", 1}}},
        {"event", "Events", {{"social event", 1}}},
        {"way", "Paths and Passages", {{"way", 3}, {"passage", 3}}},
        {"implement", "Implements", {{"implement", 1}}},
        {"crowd",
         "Crowds and Groups",
         {{"gathering", 1}, {"musical organization", 1}, {"military unit", 1}}},
        {"voice", "Voices", {{"utterance", 1}}},
        {"symptom", "Aches and Pains", {{"symptom", 1}, {"injury", 1}}},
        {"guardian", "Protectors", {{"defender", 1}}},
        {"payment", "Payments", {{"payment", 1}}},
        {"writing", "Writing", {{"writing", 2}}},
        {"art", "Art", {{"work of art", 1}}},
        {"pastime", "Pastimes", {{"diversion", 1}}},
        {"food", "Food", {{"food", 2}, {"nutriment", 1}}},
        {"talk", "Talk", {{"statement", 1}, {"speech act", 1}}},
        {"movement", "Movement", {{"movement", 1}, {"movement", 2}, {"locomotion", 2}}},
        {"speaker", "Speakers", {{"communicator", 1}}},
        {"player", "Players", {{"contestant", 1}}},
        {"quantity",
         "Amounts and Measures",
         {{"definite quantity", 1}, {"linear unit", 1}, {"time unit", 1}}},
        {"structure", "Building Parts", {{"structural member", 1}, {"building block", 2}}},
    };
    // Keyed by id and not by position, so themes can move in the list without touching this table.
    // A theme whose id is absent is no error: it keeps the default Motif::Star.
    static const std::map<std::string, Motif> kMotifs = {
        {"waterbird", Motif::Bird},    {"primate", Motif::Paw},      {"tree", Motif::Leaf},
        {"shrub", Motif::Leaf},        {"blade", Motif::Wrench},     {"gauge", Motif::Wrench},
        {"performer", Motif::Note},    {"body", Motif::Heart},       {"fabric", Motif::Shirt},
        {"condiment", Motif::Cup},     {"drink", Motif::Cup},        {"dance", Motif::Note},
        {"bedding", Motif::House},     {"fruit", Motif::Fruit},      {"berry", Motif::Fruit},
        {"vegetable", Motif::Leaf},    {"rootveg", Motif::Leaf},     {"bird", Motif::Bird},
        {"poultry", Motif::Bird},      {"shellfish", Motif::Fish},   {"mammal", Motif::Paw},
        {"hoofed", Motif::Paw},        {"cat", Motif::Paw},          {"sea", Motif::Fish},
        {"insect", Motif::Bug},        {"bug", Motif::Bug},          {"reptile", Motif::Bug},
        {"pet", Motif::Paw},           {"plant", Motif::Leaf},       {"tool", Motif::Wrench},
        {"machine", Motif::Wrench},    {"instrument", Motif::Note},  {"wind", Motif::Note},
        {"strings", Motif::Note},      {"musicstyle", Motif::Note},  {"vehicle", Motif::Wheel},
        {"car", Motif::Wheel},         {"aircraft", Motif::Wheel},   {"boat", Motif::Boat},
        {"road", Motif::Wheel},        {"clothing", Motif::Shirt},   {"garment", Motif::Shirt},
        {"hat", Motif::Shirt},         {"jewelry", Motif::Gem},      {"fastener", Motif::Wrench},
        {"furniture", Motif::House},   {"container", Motif::Cup},    {"kitchen", Motif::Cup},
        {"toiletry", Motif::Cup},      {"building", Motif::House},   {"dwelling", Motif::House},
        {"room", Motif::House},        {"material", Motif::Wrench},  {"dish", Motif::Cup},
        {"meat", Motif::Cup},          {"bread", Motif::Cup},        {"sweet", Motif::Fruit},
        {"sport", Motif::Ball},        {"sportsgear", Motif::Ball},  {"game", Motif::Ball},
        {"cardgame", Motif::Ball},     {"toy", Motif::Ball},         {"weapon", Motif::Wrench},
        {"color", Motif::Star},        {"weather", Motif::Cloud},    {"sky", Motif::Cloud},
        {"landform", Motif::Mountain}, {"water", Motif::Wave},       {"place", Motif::Mountain},
        {"rock", Motif::Mountain},     {"mineral", Motif::Gem},      {"metal", Motif::Gem},
        {"worker", Motif::Heart},      {"relative", Motif::Heart},   {"feeling", Motif::Heart},
        {"unit", Motif::Book},         {"illness", Motif::Heart},    {"book", Motif::Book},
        {"coin", Motif::Coin},         {"meal", Motif::Cup},         {"myth", Motif::Star},
        {"currency", Motif::Coin},     {"pen", Motif::Book},         {"light", Motif::Star},
        {"science", Motif::Book},      {"fungus", Motif::Leaf},      {"gesture", Motif::Heart},
        {"sound", Motif::Note},        {"party", Motif::Star},       {"school", Motif::House},
        {"story", Motif::Book},        {"scientist", Motif::Heart},  {"writer", Motif::Book},
        {"artist", Motif::Note},       {"leader", Motif::Heart},     {"expert", Motif::Heart},
        {"number", Motif::Book},       {"spice", Motif::Leaf},       {"bone", Motif::Heart},
        {"invertebrate", Motif::Bug},  {"plantpart", Motif::Leaf},   {"trait", Motif::Heart},
        {"computer", Motif::Wrench},   {"optics", Motif::Wrench},    {"medicine", Motif::Heart},
        {"element", Motif::Gem},       {"cord", Motif::Wrench},      {"barrier", Motif::House},
        {"season", Motif::Cloud},      {"weight", Motif::Book},      {"officer", Motif::Boat},
        {"traveler", Motif::Wheel},    {"craftsman", Motif::Wrench}, {"snack", Motif::Cup},
        {"foodfish", Motif::Fish},     {"conifer", Motif::Leaf},     {"salad", Motif::Leaf},
        {"socialdance", Motif::Note},  {"time", Motif::Star},        {"event", Motif::Star},
        {"way", Motif::Wheel},         {"implement", Motif::Wrench}, {"crowd", Motif::Heart},
        {"voice", Motif::Note},        {"symptom", Motif::Heart},    {"guardian", Motif::Heart},
        {"payment", Motif::Coin},      {"writing", Motif::Book},     {"art", Motif::Star},
        {"pastime", Motif::Ball},      {"food", Motif::Cup},         {"talk", Motif::Book},
        {"movement", Motif::Wheel},    {"speaker", Motif::Book},     {"player", Motif::Ball},
        {"quantity", Motif::Coin},     {"structure", Motif::House},
    };
    // Runs once the list is complete, because the hue depends on a theme's position in it.
    // Inserting a theme in the middle therefore changes the colour of those after it, while one
    // added at the end leaves the others alone.
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Each step adds 0.618034 and keeps the fraction, so the hue stays within 0..1. Theme 0 gets
      // 0.02, theme 1 gets 0.638, theme 2 gets 1.256 and so 0.256, and theme 3 gets 1.874 and so
      // 0.874.
      list[i].hue = std::fmod(0.02 + 0.618034 * static_cast<double>(i), 1.0);
      if (auto it = kMotifs.find(list[i].id); it != kMotifs.end()) list[i].motif = it->second;
    }
    return list;
  }();
  return themes;
}

// Collects synset offsets and not words, so that a lemma with several meanings is only affected in
// the meaning that lies below one of these roots.
std::unordered_set<std::uint32_t> adultOnlySynsets(const WordNet& wordNet) {
  static const ThemeRoot kRoots[] = {{"alcoholic beverage", 1}, {"drug of abuse", 1},
                                     {"narcotic", 1},           {"tobacco", 1},
                                     {"cigarette", 1},          {"cigar", 1}};
  std::unordered_set<std::uint32_t> found;
  for (const ThemeRoot& root : kRoots) {
    const Synset* synset = wordNet.sense(root.lemma, root.sense);
    // A root the loaded WordNet does not have is passed over without a message; the other roots
    // still count.
    if (!synset) continue;
    // The root is added by itself, so that it is in the set whatever descendants() returns; a set
    // takes a repeated offset without harm.
    found.insert(synset->offset);
    for (const Synset* below : wordNet.descendants(*synset)) found.insert(below->offset);
  }
  return found;
}

// Starts from the banned synsets and asks of each of their lemmas whether its first noun sense is
// banned too. A word that means a drink only in a later sense is therefore not listed.
std::vector<std::string> adultOnlyWords(const WordNet& wordNet) {
  const std::unordered_set<std::uint32_t> synsets = adultOnlySynsets(wordNet);
  std::set<std::string> words;
  for (std::uint32_t offset : synsets) {
    const Synset* synset = wordNet.find(offset);
    if (!synset) continue;
    for (const std::string& lemma : synset->lemmas) {
      // The list holds plain lower-case words, so lemmas of several words and capitalised names
      // drop out here.
      if (!isLowerAlpha(lemma)) continue;
      const auto* senses = wordNet.senses(lemma);
      // The senses are in WordNet's order and front() is the offset of the first. It need not be
      // the synset being visited: a lemma found through its third sense is still listed if its
      // first sense is another banned synset.
      if (senses && !senses->empty() && synsets.count(senses->front())) words.insert(lemma);
    }
  }
  // The std::set has removed duplicates and sorted the words, so the result does not depend on the
  // iteration order of the unordered set of synsets.
  return {words.begin(), words.end()};
}

// Each lemma passes the gates in a fixed order and stops at the first it fails, so the order
// decides which counter a rejection lands in. The counters run over all themes, including those
// dropped at the end for too few words, and a word tried in two themes is counted twice. They are
// added to, not reset, so the caller passes in a fresh GateStats for the figures of one build.
std::vector<ThemePool> buildThemePools(const WordNet& wordNet, const Lexicon& lexicon,
                                       const HandClues& handClues, GateStats& stats,
                                       const std::set<std::string>& minorSenses) {
  std::vector<ThemePool> pools;
  // Worked out once before the loop, since the set is the same for each theme.
  const std::unordered_set<std::uint32_t> adultOnly = adultOnlySynsets(wordNet);
  for (const Theme& theme : builtInThemes()) {
    ThemePool pool{theme, {}, {}, {}};
    // A lemma is judged once per theme, in the first synset that lists it, whether it passes or
    // fails. This also keeps the pool free of duplicates, on which find() and the clash table
    // rely. The set starts empty for each theme, so one word may stand in several pools.
    std::set<std::string> seen;
    for (const ThemeRoot& rootName : theme.roots) {
      const Synset* root = wordNet.sense(rootName.lemma, rootName.sense);
      // A missing root only costs the theme its words; the theme is left out later if the other
      // roots do not bring enough.
      if (!root) continue;
      // Carries pointers to the lexicon and hand clues, together with the root and theme the lemma
      // is being judged for, so the clues can depend on the theme. It is made anew for each root
      // because the root's lemma is part of it.
      const ClueContext context{&lexicon, &handClues, rootName.lemma, theme.title, theme.id};
      for (const Synset* synset : wordNet.descendants(*root)) {
        // "An effervescent beverage (usually alcoholic)" is out as well.
        if (adultOnly.count(synset->offset) || mentionsWord(synset->definition, "alcohol") ||
            mentionsWord(synset->definition, "liquor")) {
          // The whole synset goes, and the counter rises by one however many lemmas it holds.
          // These are not in themeCandidates, so the rejection counters can add up to more than
          // the candidates that failed.
          ++stats.rejectedBlocked;
          continue;
        }
        for (const std::string& lemma : synset->lemmas) {
          // Lemmas of several words are passed over before they are counted as candidates, so they
          // do not appear in the figures.
          if (lemma.find(' ') != std::string::npos || lemma.find('-') != std::string::npos)
            continue;
          if (!seen.insert(lemma).second) continue;
          ++stats.themeCandidates;
          int length = static_cast<int>(lemma.size());
          // Three to nine letters pass: RASPBERRY with nine fits, STRAWBERRY with ten does not. A
          // lemma that the root's own name mentions is dropped as well, so "berry" is no answer
          // under the root "berry". All these cases share the "not common" counter.
          if (!isLowerAlpha(lemma) || length < kMinWordLength || length > kMaxWordLength ||
              mentionsWord(rootName.lemma, lemma)) {
            ++stats.rejectedNotCommon;
            continue;
          }
          // Tested before commonness, so that a word which is both blocked and rare is counted as
          // blocked.
          if (lexicon.isBlocked(lemma)) {
            ++stats.rejectedBlocked;
            continue;
          }
          // HOOKS for hands, SINGLES for a match: a plural lemma reads as
          // another word's plural.
          if (!lexicon.isTarget(lemma) || lexicon.zipf(lemma) < kPoolZipfFloor ||
              (lemma.back() == 's' && lexicon.isInflectedForm(lemma))) {
            ++stats.rejectedNotCommon;
            continue;
          }
          // Only a word's dominant sense: "steal" is a verb before it is a
          // baseball play, and a player reads the word in its everyday sense.
          // A reviewed hand clue vouches for the word in its theme.
          auto hand = handClues.find(lemma);
          // A hand clue written for another theme does not vouch for the word here. A reviewed
          // word skips only the sense tests below; it has already had to pass the length, block
          // list and familiarity gates, and its clues must still be accepted.
          const bool reviewed = hand != handClues.end() && hand->second.fits(theme.id);
          // Rare senses the tag counts cannot rank. A word the tagged corpus
          // met as an adjective but never as a noun is known as the
          // adjective (MUM, GAUDY a feast, SALLOW a willow), unless the noun
          // names the same quality (a colour); one met only as a verb and
          // not familiar has a noun sense few know (PALL, MULL); and a
          // reviewed list names the rest (CLEMENCY, COSMOS).
          const bool nounUnranked = !wordNet.hasNounCounts(lemma);
          // Any one of the three cases is enough. The last two apply only when the noun has no
          // counts in the tagged corpus, because with counts isDominantSense can decide. File 7 is
          // WordNet's noun.attribute, where colours are kept. A word met only as a verb is out at
          // Zipf 2.9 and goes on to the next test at 3.0.
          const bool unranked =
              minorSenses.count(lemma) > 0 ||
              (nounUnranked && wordNet.metAsAdjective(lemma) && synset->lexFile != 7) ||
              (nounUnranked && wordNet.metAsVerb(lemma) && lexicon.zipf(lemma) < kUnrankedZipf);
          if (!reviewed && (unranked || !wordNet.isDominantSense(lemma, *synset))) {
            ++stats.rejectedMinorSense;
            continue;
          }
          ClueRejection why = ClueRejection::None;
          // The clues are made for this synset and not for the lemma alone, so they describe the
          // meaning that belongs to the theme. This comes last because it needs a sense that has
          // already been accepted.
          auto clues = makeClues(wordNet, *synset, lemma, &why, context);
          if (!clues) {
            if (why == ClueRejection::NoDefinition) ++stats.rejectedClueMissing;
            if (why == ClueRejection::DefinitionNamesWord) ++stats.rejectedClueNamesWord;
            if (why == ClueRejection::DefinitionTooLong) ++stats.rejectedClueTooLong;
            // A clue that is unfit counts with the blocked words, so that counter mixes synsets,
            // words and clues.
            if (why == ClueRejection::Unfit) ++stats.rejectedBlocked;
            continue;
          }
          ++stats.acceptedThemeWords;
          // An empty second clue does not reject the word; the count is kept beside the accepted
          // words, not instead of them.
          if (clues->second.empty()) ++stats.secondClueEmpty;
          std::vector<std::string> words = clueWords(clues->first);
          // The temporary vector lives until the loop ends, so its strings can be moved out
          // instead of copied.
          for (std::string& word : clueWords(clues->second)) words.push_back(std::move(word));
          // The lexicon is asked with the lower-case lemma, while the stored word is upper case;
          // later lookups with find() need the upper-case form.
          pool.words.push_back({upperCase(lemma), clues->first, clues->second, clues->alternative,
                                lexicon.tier(lemma), lexicon.zipf(lemma), std::move(words)});
        }
      }
    }
    // Must come before the clash table, whose rows and columns are positions in this order, and
    // find() needs it for its binary search. No two words are equal, so the order is the same on
    // every run.
    std::sort(pool.words.begin(), pool.words.end(),
              [](const ThemeWord& a, const ThemeWord& b) { return a.word < b.word; });
    std::vector<std::string> decoys;
    for (const ThemeWord& word : pool.words) {
      // Only three-letter words are left out here, since no pool word is shorter than that.
      if (word.word.size() >= 4) decoys.push_back(word.word);
    }
    pool.decoys = TraceBlocklist(decoys);
    const std::size_t n = pool.words.size();
    // The table starts at zero and the loops below skip the diagonal, so a word never clashes with
    // itself.
    pool.clash.assign(n * n, 0);
    std::vector<std::string> lower;
    for (const ThemeWord& word : pool.words) {
      std::string text = word.word;
      // Setting bit 0x20 turns an ASCII capital into its small letter: 'A' is 0x41 and becomes
      // 0x61, 'a'. This holds only because the gates let nothing but letters through. The clue
      // words are lower case, so the comparison needs this form.
      for (char& c : text) c = static_cast<char>(c | 0x20);
      lower.push_back(std::move(text));
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const ThemeWord& a = pool.words[i];
        const ThemeWord& b = pool.words[j];
        // Giving away has a direction: the clue for one word may hold the other without the
        // reverse being true, so both ways are tried.
        bool clash = a.firstClue == b.firstClue || givesAway(a.clueWords, lower[j]) ||
                     givesAway(b.clueWords, lower[i]);
        // Both halves are filled, so cluesClash may be asked in either order. In a pool of 10
        // words, the pair 2 and 5 sets cells 25 and 52.
        pool.clash[i * n + j] = pool.clash[j * n + i] = clash ? 1 : 0;
      }
    }
    // Pools keep the order of the built-in list, but a dropped theme closes the gap, so a pool's
    // index is not its theme's index; use the id to match them.
    if (pool.words.size() >= kMinPoolSize) pools.push_back(std::move(pool));
  }
  return pools;
}

}  // namespace verbora::content
