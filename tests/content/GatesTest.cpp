#include "content/Clues.h"
#include "content/TraceGate.h"
#include "content/WordSearch.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(blocklist.findIn(LetterGrid{2, 2, "RXTA"}), "");     // R to A is diagonal
}

TEST(ClueGateTest, DefinitionMustNotNameTheWordOrAForm) {
  struct Case {
    const char* text;
    const char* word;
    bool mentions;
  };
  for (const Case& c : {Case{"a sharp blade", "knife", false},
                        Case{"two knives in a drawer", "knife", true},
                        Case{"fruit of the apple tree", "apple", true},
                        Case{"Apples and pears", "apple", true},
                        Case{"small red berries", "berry", true},
                        Case{"a person whose occupation is teaching", "teacher", true},
                        Case{"a giant plant", "ant", true},  // "ant" inside "giant"
                        Case{"the feet of a bird", "foot", true},
                        Case{"a small flute", "piccolo", false}}) {
    EXPECT_EQ(mentionsWord(c.text, c.word), c.mentions) << c.word << " in " << c.text;
  }
}

}  // namespace
}  // namespace verbora::content
