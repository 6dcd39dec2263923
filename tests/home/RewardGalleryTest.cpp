// The reward gallery: prizes used in turn and laid out in their slots, the
// league cards' states, pictures unlocked by finished levels, downloads that
// back off, a saved picture in the pictures folder, and a league prize paid
// once in the very step that records its claim.
#include "home/RewardImageDownload.h"
#include "home/RewardLeagueGrid.h"
#include "home/RewardLevelGrid.h"
#include "home/RewardPanel.h"
#include "home/RewardPanelScreen.h"

#include "core/ActionsContainer.h"
#include "services/NativeServices.h"
#include "tests/leagues/LoopFixture.h"

#include <fstream>

namespace verbora::testing {
namespace {

using Kind = RewardLeagueGrid::PrizeKind;

// A prize of zero takes no slot and the rest move up, so 4 rockets alone land in the first slot.
// The order stays coins, bombs, rockets, hints.
TEST(RewardGalleryRulesTest, PrizesTakeTheirSlotsInOrderAndAreUsedInTurn) {
  struct Case {
    const char* what;
    GameRewards rewards;
    std::vector<std::pair<Kind, int>> slots;
  };
  // After its leading number, each reward lists coins, bombs, rockets and hints, so {1, 50, 0, 0,
  // 2} means 50 coins and 2 hints.
  const Case cases[] = {
      {"50 coins and 2 hints", {1, 50, 0, 0, 2}, {{Kind::Coins, 50}, {Kind::Hints, 2}}},
      {"everything",
       {1, 10, 1, 2, 3},
       {{Kind::Coins, 10}, {Kind::Bombs, 1}, {Kind::Rockets, 2}, {Kind::Hints, 3}}},
      {"power-ups only", {1, 0, 0, 4, 0}, {{Kind::Rockets, 4}}},
      {"nothing", {1, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<Kind, int>> slots;
    for (const auto& prize : RewardLeagueGrid::prizeSlots(c.rewards))
      slots.emplace_back(prize.kind, prize.amount);
    EXPECT_EQ(slots, c.slots);
  }
  // Three entries for five leagues: leagues 4 and 5 take entries 1 and 2.
  const std::vector<GameRewards> three = {{1, 100, 0, 0, 0}, {2, 200, 0, 0, 0}, {3, 300, 0, 0, 0}};
  // The index counts leagues from 0 and wraps at the end of the list: index 3 gives 3 mod 3 = 0,
  // so the fourth league gets 100 again.
  const int expected[] = {100, 200, 300, 100, 200};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(RewardPanel::rewardsForLeague(i, three)->coins, expected[i]) << i;
  // An empty list has no entry to wrap to, so the result is empty and must be tested before it is
  // dereferenced.
  EXPECT_FALSE(RewardPanel::rewardsForLeague(0, {}));
}

TEST(RewardGalleryRulesTest, PicturesUnlockWithFinishedLevelsAndDownloadsBackOff) {
  struct Case {
    int league, level, currentLeague, currentLevel;
    bool unlocked;
  };
  const Case cases[] = {
      {1, 5, 2, 14, true},    // an earlier league: all of it
      {2, 13, 2, 14, true},   // finished in the current league
      {2, 14, 2, 14, false},  // the level being played
      {3, 21, 2, 14, false},  // a later league
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RewardLevelGrid::isLevelUnlocked(c.league, c.level, c.currentLeague, c.currentLevel),
              c.unlocked)
        << c.league << "/" << c.level;
  }
  // The wait starts at 2 seconds and doubles with each failure up to a ceiling of 30: the fifth
  // would be 32 and becomes 30.
  const double delays[] = {2, 4, 8, 16, 30, 30};
  for (int failures = 1; failures <= 6; ++failures) {
    EXPECT_DOUBLE_EQ(RewardImageDownload::retryDelay(failures), delays[failures - 1]) << failures;
  }
}

// Sets up four leagues over 40 levels, with the player on level 14 in league 2, so that finished,
// current and later levels are all present.
class RewardGalleryTest : public LoopTest {
 protected:
  RewardGalleryTest() {
    setLevels(40);
    // Each level gets a picture path of its own, which lets a test find the download of one level
    // by its name.
    for (auto& level : content.content.levels_info)
      level.image_download = "images/level_" + std::to_string(level.level) + ".png";
    // Three prizes for four leagues, so that the fourth league has to reuse the first prize.
    content.content.league_rewards = {{1, 100, 2, 0, 0}, {2, 50, 0, 0, 2}, {3, 200, 1, 1, 1}};
    data->currentLeague = 2;
    data->currentLeagueLevel = 14;
    engine::Node& node = engine.createNode("Native");
    native = &node.addComponent<NativeServices>();
    // Saved pictures go below the test's own folder, where the test can look for them.
    native->picturesFolder = m_folderPath / "Pictures";
  }

  RewardPanel& openGallery() {
    RewardPanel& panel = buildRewardPanel(engine.canvas());
    frame();
    return panel;
  }
  // Leagues count from 1 and children from 0, hence the subtraction here and in card().
  RewardLevelGrid& section(RewardPanel& panel, int league) {
    return *panel.levelContent->child(static_cast<std::size_t>(league - 1))
                .getComponent<RewardLevelGrid>();
  }
  RewardLeagueGrid& card(RewardPanel& panel, int league) {
    return *panel.leagueContent->child(static_cast<std::size_t>(league - 1))
                .getComponent<RewardLeagueGrid>();
  }
  // Finds a cell by its distance from the section's first level: level 12 in a section starting at
  // 11 is child 1. The section must be open, since its cells exist only while it is.
  static RewardImageDownload& cell(RewardLevelGrid& grid, int level) {
    return *grid.contantParent->child(static_cast<std::size_t>(level - grid.startLvl))
                .getComponent<RewardImageDownload>();
  }
  // Returns the calls that still wait for an answer, so a retry shows up here while answered and
  // refused attempts drop out.
  std::vector<std::shared_ptr<WebCall>> pending(const std::string& fragment) const {
    std::vector<std::shared_ptr<WebCall>> open;
    for (const auto& call : transport.callsTo(fragment)) {
      if (!call->isDone()) open.push_back(call);
    }
    return open;
  }

  // Starts with the eight-byte PNG signature and goes on with plain text. The saved file is
  // compared with it byte for byte.
  static inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
  NativeServices* native = nullptr;
};

TEST_F(RewardGalleryTest, TheCurrentLeaguesSectionOpensItselfWithItsFinishedLevelsSaveable) {
  RewardPanel& panel = openGallery();
  RewardLevelGrid& current = section(panel, 2);
  EXPECT_EQ(current.title->text(), "Levels 11-20");
  EXPECT_FALSE(current.open);
  // The section opens by itself after a delay; the check above has seen it closed before that
  // time.
  run(RewardLevelGrid::kAutoOpenSeconds + 0.1);
  ASSERT_TRUE(current.open);
  EXPECT_FALSE(section(panel, 1).open);
  ASSERT_EQ(current.contantParent->childCount(), 10u);
  // The fragment covers levels 11 to 19 but not 20, whose call stays unanswered. Its cell must be
  // locked either way, because level 20 is not finished.
  for (const auto& call : pending("images/level_1")) answer(*call, 200, kPng);
  frame();
  for (int level = 11; level <= 20; ++level) {
    SCOPED_TRACE(level);
    // Levels 11 to 13 are finished. From 14 on the lock stays, even where the picture has already
    // arrived.
    const bool finished = level < 14;
    EXPECT_EQ(cell(current, level).claimObj->activeSelf(), finished);
    EXPECT_EQ(cell(current, level).lockObj->activeSelf(), !finished);
  }
  // Finishing level 14 unlocks its cell while the section is open.
  data->currentLeagueLevel = 15;
  // The event carries no level number, so the new position must be in data before it is raised.
  ActionsContainer::onLevelComplete.raise();
  EXPECT_TRUE(cell(current, 14).claimObj->activeSelf());
  EXPECT_FALSE(cell(current, 15).claimObj->activeSelf());

  // Saved after the advertisement, into the album of the pictures folder.
  cell(current, 12).onClaimBtn();
  ASSERT_EQ(ads.rewarded.size(), 1u);
  // A refused advertisement leaves no file behind, and the next claim has to ask for a new
  // advertisement.
  ads.rewarded[0](false);
  EXPECT_FALSE(std::filesystem::exists(m_folderPath / "Pictures" / "Verbora" / "Verbora_12.png"));
  cell(current, 12).onClaimBtn();
  ASSERT_EQ(ads.rewarded.size(), 2u);
  ads.rewarded[1](true);
  std::ifstream saved(m_folderPath / "Pictures" / "Verbora" / "Verbora_12.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), kPng);

  // Closing the section destroys its cells.
  current.OnDropDown();
  frame();
  EXPECT_FALSE(current.open);
  EXPECT_EQ(current.contantParent->childCount(), 0u);
}

// Sets a refused connection, which is tried again after growing waits, against a 404, which ends
// the attempts for that picture.
TEST_F(RewardGalleryTest, AFailedDownloadWaitsLongerEachTimeAndAMissingPictureIsNotAskedAgain) {
  RewardPanel& panel = openGallery();
  run(RewardLevelGrid::kAutoOpenSeconds + 0.1);
  auto level11 = [this] { return pending("images/level_11.png"); };
  auto level12 = [this] { return pending("images/level_12.png"); };
  ASSERT_EQ(level11().size(), 1u);
  refuseConnection(*level11()[0]);
  answer(*level12()[0], 404, "");
  run(0.5);
  EXPECT_TRUE(level11().empty()) << "never again at once";
  // Together with the 0.5 seconds above this makes 2.1, just past the first wait of 2 seconds.
  run(1.6);
  ASSERT_EQ(level11().size(), 1u) << "again after 2 s";
  refuseConnection(*level11()[0]);
  // Stops just short of the second wait of 4 seconds; the 0.3 seconds that follow carry the clock
  // to 4.1.
  run(3.8);
  EXPECT_TRUE(level11().empty());
  run(0.3);
  ASSERT_EQ(level11().size(), 1u) << "then after 4 s";
  answer(*level11()[0], 200, kPng);
  frame();
  // Two refused attempts and the answered one make three.
  EXPECT_EQ(cell(section(panel, 2), 11).attempts(), 3);
  EXPECT_TRUE(cell(section(panel, 2), 11).claimObj->activeSelf());
  // Sixty seconds is twice the longest retry delay of 30, so a second request for level 12 would
  // have appeared by now.
  run(60);
  EXPECT_EQ(transport.callsTo("images/level_12.png").size(), 1u)
      << "a missing picture is asked for once";
  EXPECT_FALSE(cell(section(panel, 2), 12).claimObj->activeSelf());
}

TEST_F(RewardGalleryTest, LeagueCardsShowTheirStateAndAPrizeIsPaidOnceWhenItIsRecorded) {
  // A reference to the live list, not a copy: opening the gallery adds the missing fourth entry to
  // it and unlocks the first.
  auto& leagues = storage->playerStoreData.storeEventLeagues;
  leagues = {
      {1, false, false}, {2, false, false}, {3, true, true}};  // league 3: unlocked and claimed
  RewardPanel& panel = openGallery();
  ASSERT_EQ(leagues.size(), 4u) << "one entry per league";
  EXPECT_TRUE(leagues[0].isUnlocked) << "league 1 lies behind the player";
  EXPECT_FALSE(leagues[1].isUnlocked);
  struct State {
    bool lock, claim;
  };
  // League 1 can be claimed, league 2 is still being played, league 3 is already claimed and so
  // shows neither sign, and league 4 lies ahead.
  const State states[] = {{false, true}, {true, false}, {false, false}, {true, false}};
  for (int league = 1; league <= 4; ++league) {
    SCOPED_TRACE(league);
    EXPECT_EQ(card(panel, league).lockObj->activeSelf(), states[league - 1].lock);
    EXPECT_EQ(card(panel, league).claimObj->activeSelf(), states[league - 1].claim);
  }
  EXPECT_EQ(card(panel, 4).myRewards.coins, 100) << "the fourth league takes the first prize again";
  // League 2 wins 50 coins and 2 hints, which fill slots 0 and 1; slot 2 stays hidden.
  EXPECT_TRUE(card(panel, 2).powers[1].powerObj->activeSelf());
  EXPECT_FALSE(card(panel, 2).powers[2].powerObj->activeSelf());
  EXPECT_EQ(card(panel, 2).powers[1].powerTxt->text(), "x2");

  // A claim that the advertisement refuses pays nothing; an accepted one
  // pays at once, however often the answer comes, and is on disk.
  const int coins = data->totalCoin;
  // The prize of league 1 is 100 coins and 2 bombs, so both balances are noted before the first
  // claim.
  const int lens = data->PowerBomb;
  card(panel, 1).onClaimBtn();
  ASSERT_EQ(ads.rewarded.size(), 1u);
  ads.rewarded[0](false);
  EXPECT_EQ(data->totalCoin, coins);
  card(panel, 1).onClaimBtn();
  ASSERT_EQ(ads.rewarded.size(), 2u);
  ads.rewarded[1](true);
  EXPECT_EQ(data->totalCoin, coins + 100) << "paid in the step that records the claim";
  EXPECT_EQ(data->PowerBomb, lens + 2);
  // The advertisement's answer is repeated below after the panel is gone, so its callback must
  // neither need the panel nor pay a second time.
  panel.node().destroy();  // the panel closed at once
  frame();
  ads.rewarded[1](true);
  EXPECT_EQ(data->totalCoin, coins + 100);
  EXPECT_EQ(data->PowerBomb, lens + 2);
  const auto file = folder.readText("playerData.json");
  ASSERT_TRUE(file);
  PlayerStoreData stored;
  // Reads the claim back from the file, because the list in memory would not show whether it had
  // been written.
  ASSERT_TRUE(io::fromJson(*file, stored));
  ASSERT_GE(stored.storeEventLeagues.size(), 1u);
  EXPECT_TRUE(stored.storeEventLeagues[0].isClaimed);

  // A league finished later unlocks its card at once.
  RewardPanel& again = openGallery();
  // This panel is built anew after the claim, so the hidden button comes from the recorded state
  // and not from the old card.
  EXPECT_FALSE(card(again, 1).claimObj->activeSelf()) << "claimed stays claimed";
  // The event names the finished league. Its card and its stored entry must both change without
  // the gallery being opened again.
  ActionsContainer::onLeagueComplete.raise(2);
  EXPECT_TRUE(card(again, 2).claimObj->activeSelf());
  EXPECT_TRUE(storage->playerStoreData.storeEventLeagues[1].isUnlocked);
}

}  // namespace
}  // namespace verbora::testing
