#include "content/Clues.h"
#include "content/Offensive.h"
#include "content/TraceGate.h"
#include "content/WordNet.h"
#include "content/WordSearch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace verbora::content {
namespace {

TEST(TraceGateTest, WordThatAlsoReadsAlongAnotherPathIsCaught) {
  // CAT along the top (1,2,3) and again right to left along the bottom
  // (6,5,4): a player tracing the bottom would be told "wrong".
  LetterGrid twice{3, 2, "CATTAC"};
  EXPECT_EQ(countTraces(twice, "CAT"), 2);
  LetterGrid once{3, 2, "CATDOG"};
  EXPECT_EQ(countTraces(once, "CAT"), 1);
  EXPECT_EQ(countTraces(once, "GOD"), 1);  // a backwards read is a trace of its own
  // Diagonals are not traces: C at 1, A at 5, T at 3 spell nothing.
  EXPECT_EQ(countTraces(LetterGrid{3, 2, "CXTXAX"}, "CAT"), 0);
  // A palindrome reads twice along its own cells.
  EXPECT_EQ(countTraces(LetterGrid{3, 1, "POP"}, "POP"), 2);
}

TEST(TraceGateTest, BlockedWordsAreFoundAlongTurningPaths) {
  TraceBlocklist blocklist({"RAT"});
  EXPECT_EQ(blocklist.findIn(LetterGrid{2, 2, "RAXT"}), "RAT");  // 1 -> 2 -> 4 turns down
  EXPECT_EQ(blocklist.findIn(LetterGrid{2, 2, "RXAT"}), "RAT");
  EXPECT_EQ(blocklist.findIn(LetterGrid{2, 2, "RXTA"}), "");  // R to A is diagonal
}

TEST(ClueGateTest, DefinitionMustNotNameTheWordOrAForm) {
  struct Case {
    const char* text;
    const char* word;
    bool mentions;
  };
  for (const Case& c :
       {Case{"a sharp blade", "knife", false}, Case{"two knives in a drawer", "knife", true},
        Case{"fruit of the apple tree", "apple", true}, Case{"Apples and pears", "apple", true},
        Case{"small red berries", "berry", true},
        Case{"a person whose occupation is teaching", "teacher", true},
        Case{"a giant plant", "ant", true},  // "ant" inside "giant"
        Case{"the feet of a bird", "foot", true}, Case{"a small flute", "piccolo", false}}) {
    EXPECT_EQ(mentionsWord(c.text, c.word), c.mentions) << c.word << " in " << c.text;
  }
}

TEST(TraceGateTest, ABlockedWordInsideATargetsOwnPathIsFineButNotElsewhere) {
  TraceBlocklist blocklist({"RAPE"});
  // GRAPE along the top row: RAPE reads only forwards along GRAPE's own path.
  LetterGrid grape{5, 2, "GRAPEXXXXX"};
  std::vector<int> places(10, -1);
  for (int i = 0; i < 5; ++i) places[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(blocklist.findIn(grape, &places), "");
  EXPECT_EQ(blocklist.findIn(grape), "RAPE");  // without the paths every trace counts
  // The same letters, but RAPE also reads down and along the second row.
  LetterGrid twice{5, 2, "GRAPEXRAPE"};
  EXPECT_EQ(blocklist.findIn(twice, &places), "RAPE");
  // Letters of one target read out of order are no part of it: LEMON on
  // MELON's cells. M E / O L / N X: MELON is cells 1,2,4,3,5 and LEMON 4,2,1,3,5.
  LetterGrid melon{2, 3, "MEOLNX"};
  std::vector<int> melonPath = {0, 1, 3, 2, 4, -1};
  EXPECT_EQ(TraceBlocklist({"MELON"}).findIn(melon, &melonPath), "");
  EXPECT_EQ(TraceBlocklist({"LEMON"}).findIn(melon, &melonPath), "LEMON");
}

TEST(ClueGateTest, GiveawaysAreCaughtBothWays) {
  struct Case {
    const char* clue;
    const char* answer;
    bool givesAway;
  };
  for (const Case& c : {
           Case{"A garden tool for mowing grass", "mower", true},          // shared stem
           Case{"A large knife with a folding blade", "jackknife", true},  // part of the answer
           Case{"A young eagle", "eaglet", true},
           Case{"Also called guard dog", "watchdog", true},
           Case{"Young foxes in the den", "fox", true},           // the answer in a plural
           Case{"A tool used by a gardener", "gardening", true},  // a long shared stem
           Case{"A vehicle designed to carry something", "carrier", true},
           Case{"A warmhearted feeling", "warmth", true},
           Case{"Garment worn for swimming", "swimsuit", true},
           Case{"Precipitation falling from clouds as ice crystals", "snowfall", true},
           Case{"Leaves falling in autumn", "maple", false},
           Case{"Edible seed of a pod", "pea", false},
           Case{"A hat worn in summer", "shatter", false},  // three letters inside
           Case{"The sweet flesh of a tropical fruit", "mango", false},
           Case{"A loyal pet that barks", "dog", false},
       }) {
    EXPECT_EQ(givesAway(c.clue, c.answer), c.givesAway) << c.answer << " / " << c.clue;
  }
}

// Glosses are tidied before they are shown: Latin names go, and a gloss too
// long for a hint row is cut before a clause that only adds detail.
TEST(ClueGateTest, GlossesLoseTaxonomyAndLongTailsButStayWhole) {
  WordNet wordNet;
  struct Case {
    const char* word;
    const char* gloss;
    const char* first;  // the expected first clue; empty: no clue pair
  };
  for (const Case& c : {
           Case{"anemone",
                "any woodland plant of the genus Anemone grown for its beautiful flowers",
                "Any woodland plant grown for its beautiful flowers"},
           Case{"orchid", "any of numerous plants of the orchid family usually having flowers",
                "Any of numerous plants usually having flowers"},
           Case{"bat",
                "nocturnal mouselike mammal with forelimbs modified to form membranous wings and "
                "anatomical adaptations for echolocation by which they navigate",
                "Nocturnal mouselike mammal with forelimbs modified to form membranous wings"},
           // The genus named the answer; without it the gloss is fair.
           Case{"aster", "any of various herbs of the genus Aster with showy daisylike flowers",
                "Any of various herbs with showy daisylike flowers"},
           // Notes on other words for the thing name other answers.
           Case{"cookie", "any of various small flat sweet cakes (`biscuit' is the British term)",
                "Any of various small flat sweet cakes"},
           Case{"goober", "pod of the peanut vine; `groundnut' and `monkey nut' are British terms",
                "Pod of the peanut vine"},
           // No clause break leaves a whole gloss short enough: no clue.
           Case{"thing",
                "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp "
                "qqqq rrrr ssss tttt uuuu vvvv wwww xxxx yyyy zzzz",
                ""},
       }) {
    Synset synset;
    synset.lemmas = {c.word};
    synset.definition = c.gloss;
    ClueRejection why = ClueRejection::None;
    auto clues = makeClues(wordNet, synset, c.word, &why);
    if (std::string(c.first).empty()) {
      EXPECT_FALSE(clues) << c.word;
      EXPECT_EQ(why, ClueRejection::DefinitionTooLong) << c.word;
      continue;
    }
    ASSERT_TRUE(clues) << c.word;
    EXPECT_EQ(clues->first, c.first);
    EXPECT_LE(clues->first.size(), kMaxClueLength);
  }
}

TEST(ClueGateTest, VariantSpellingsAreNoSynonyms) {
  EXPECT_TRUE(isVariantSpelling("donut", "doughnut"));
  EXPECT_TRUE(isVariantSpelling("meat loaf", "meatloaf"));
  EXPECT_TRUE(isVariantSpelling("colour", "color"));
  EXPECT_TRUE(isVariantSpelling("ax", "axe"));
  EXPECT_FALSE(isVariantSpelling("sofa", "couch"));
  EXPECT_FALSE(isVariantSpelling("hound", "hunter"));
}

TEST(OffensiveTest, InflectionsAreBlockedButNotWordsThatMerelyStartAlike) {
  auto forms = inflections("cum");
  EXPECT_NE(std::find(forms.begin(), forms.end(), "cumming"), forms.end());
  EXPECT_NE(std::find(forms.begin(), forms.end(), "cums"), forms.end());
  forms = inflections("ass");
  EXPECT_NE(std::find(forms.begin(), forms.end(), "asses"), forms.end());
  EXPECT_EQ(std::find(forms.begin(), forms.end(), "assess"), forms.end());
  forms = inflections("nude");
  EXPECT_NE(std::find(forms.begin(), forms.end(), "nudest"), forms.end());
  forms = inflections("turd");
  EXPECT_NE(std::find(forms.begin(), forms.end(), "turds"), forms.end());

  OffensiveWords words;
  words.add("turd", true);
  words.add("crack", false);  // an unsure word: no answer, but fine in a grid or a clue
  EXPECT_TRUE(words.blocksAnswer("turds"));
  EXPECT_TRUE(words.blocksStrongly("turds"));
  EXPECT_TRUE(words.blocksAnswer("cracked"));
  EXPECT_FALSE(words.blocksStrongly("crack"));
  EXPECT_FALSE(words.blocksAnswer("saturday"));
  EXPECT_TRUE(words.blocksText("Two Turds in a row"));
  EXPECT_FALSE(words.blocksText("A crack in the wall"));
  auto grid = words.gridWords();
  EXPECT_NE(std::find(grid.begin(), grid.end(), "TURDS"), grid.end());
  EXPECT_EQ(std::find(grid.begin(), grid.end(), "CRACK"), grid.end());
}

}  // namespace
}  // namespace verbora::content
