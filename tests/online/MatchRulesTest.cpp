#include "online/MatchRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verbora::online {
namespace {

std::vector<LevelData> content(const std::vector<int>& bonus) {
  std::vector<LevelData> levels;
  for (std::size_t i = 0; i < bonus.size(); ++i) {
    LevelData level;
    level.level = static_cast<int>(i) + 1;
    level.bonus_level = bonus[i];
    levels.push_back(level);
  }
  return levels;
}

TEST(MatchRules, NamesAreCutToWhatTheServerTakesWithoutSplittingACharacter) {
  EXPECT_EQ(truncateName("Ann"), "Ann");
  EXPECT_EQ(truncateName(std::string(64, 'a')), std::string(64, 'a'));
  EXPECT_EQ(truncateName(std::string(100, 'a')), std::string(64, 'a'));
  // 63 ASCII bytes then a two-byte letter: byte 64 would be its first half.
  std::string name = std::string(63, 'a') + "\xC3\xA9" + "z";
  EXPECT_EQ(truncateName(name), std::string(63, 'a'));
  // Three-byte characters only: 21 of them fit in 64 bytes.
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xE2\x82\xAC";
  EXPECT_EQ(truncateName(wide).size(), 63u);
}

TEST(MatchRules, ABonusEntryGivesTheNextWordSearchAndWrapsPastTheEnd) {
  // 20 entries; 15 and 19 (the last) are bonus levels, 16 is not.
  std::vector<int> bonus(20, 0);
  bonus[15] = 1;
  bonus[19] = 1;
  const auto levels = content(bonus);
  EXPECT_EQ(matchLevelPosition(levels, 17), 17);
  EXPECT_EQ(matchLevelPosition(levels, 15), 16);
  // The last entry is a bonus level: the draw wraps to the first match
  // position, which is a bonus level too, and goes on to 16.
  EXPECT_EQ(matchLevelPosition(levels, 19), 16);
  EXPECT_EQ(matchLevelPosition(levels, 20), -1);
  EXPECT_EQ(matchLevelPosition(content({1, 1, 1}), 1), -1);
  // Short content: every entry may be drawn.
  EXPECT_EQ(matchLevelPosition(content({0, 1, 1}), 2), 0);
}

TEST(MatchRules, DrawsComeFromTheMatchPositions) {
  int low = -1, high = -1;
  auto record = [&](int min, int max) {
    low = min;
    high = max;
    return min;
  };
  EXPECT_EQ(drawMatchPosition(40, record), 15);
  EXPECT_EQ(low, 15);
  EXPECT_EQ(high, 40);
  EXPECT_EQ(drawMatchPosition(10, record), 0);
  EXPECT_EQ(high, 10);
  EXPECT_EQ(drawMatchPosition(0, record), -1);
}

TEST(MatchRules, TheWinnerLeadsAndTheOthersFollowByWordsFound) {
  auto player = [](int id, const char* name, int found) {
    RemotePlayersInfo info;
    info.playerID = id;
    info.playerName = name;
    info.noOfCompleteGrid = found;
    return info;
  };
  auto names = [](const std::vector<RemotePlayersInfo>& rows) {
    std::string text;
    for (const auto& row : rows) text += row.playerName;
    return text;
  };
  const std::vector<RemotePlayersInfo> room{player(1, "A", 1), player(2, "B", 1),
                                            player(3, "C", 2)};
  EXPECT_EQ(names(rankMatch(room, 3)), "CBA");
  // The winner found fewer words than another player and still leads.
  EXPECT_EQ(names(rankMatch(room, 1)), "ACB");
  // A winner who is not in the list (it left) leaves the ranking as it is.
  EXPECT_EQ(names(rankMatch(room, 9)), "CBA");
  // A device whose slots filled in another order ranks the same.
  const std::vector<RemotePlayersInfo> joinerView{player(3, "C", 2), player(2, "B", 1),
                                                  player(1, "A", 1)};
  EXPECT_EQ(names(rankMatch(joinerView, 3)), "CBA");
  // Everybody found every word: the others follow in order of entry.
  const std::vector<RemotePlayersInfo> allEqual{player(2, "B", 9), player(1, "A", 9),
                                                player(3, "C", 9)};
  const std::vector<RemotePlayersInfo> allEqualElsewhere{player(3, "C", 9), player(1, "A", 9),
                                                         player(2, "B", 9)};
  EXPECT_EQ(names(rankMatch(allEqual, 3)), "CAB");
  EXPECT_EQ(names(rankMatch(allEqualElsewhere, 3)), "CAB");
}

TEST(MatchRules, TheWaitingBarRunsFromEmptyToFull) {
  EXPECT_DOUBLE_EQ(waitingProgress(120, 2), 0.0);
  EXPECT_DOUBLE_EQ(waitingProgress(30, 2), 90.0 / 120.0);
  EXPECT_DOUBLE_EQ(waitingProgress(0, 2), 1.0);
  EXPECT_DOUBLE_EQ(waitingProgress(-5, 2), 1.0);
}

}  // namespace
}  // namespace verbora::online
