// End to end against the real server: from a fresh device, the daily
// bonus's coin tile, a league prize of the gallery and a profile change each
// change the server's account by exactly what they give, once.

#include "app/scenes/AppServices.h"
#include "app/scenes/SceneRegistry.h"
#include "backend/APIManager.h"
#include "backend/APISEndPoint.h"
#include "backend/StorageManagement.h"
#include "backend/WebTransport.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/io/Clock.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Decimal.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "engine/ui/InputField.h"
#include "home/HomePanel.h"
#include "home/ProfilePanel.h"
#include "home/RewardLeagueGrid.h"
#include "home/RewardPanel.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "rewards/DailyRewardsBonusManager.h"
#include "tests/support/RunFrames.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace verbora::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The account as the server has it now.
User_detail serverAccount(engine::Engine& engine, const APIManager& api) {
  // Asks the server itself instead of reading the client's own counters, so a change that only
  // happened locally does not pass.
  auto call =
      sendGet(WebTransport::instance(),
              api.baseURL + formatPath(APISEndPoint::GetUserData, {StaticData::Game_ID, api.uuid}));
  // EXPECT is used because gtest's ASSERT macros return without a value, which a function
  // returning a record does not allow; a failure is recorded and the caller carries on.
  EXPECT_TRUE(testsupport::runFramesUntil(
      engine, [&] { return call->isDone(); }, 20));
  User_data record;
  EXPECT_TRUE(io::fromJson(call->text, record)) << call->text;
  return record.data;
}

// Each step calls a component's handler, waits for the outbox to empty, then reads the account
// afresh from the server. The expected totals build on one another, so the order of the steps
// matters.
TEST(HomeRewardsEndToEnd, EachRewardChangesTheServersAccountByItsAmount) {
  testsupport::ServerFolder root(VERBORA_BIN_DIR, "verbora-home-rewards", 12);
  ASSERT_TRUE(root.unavailable().empty()) << root.unavailable();
  testsupport::ServerProcess server(root.serverBinary(), root.data(), root.content());
  ASSERT_TRUE(server.start()) << server.error();
  io::DataFolder folder(root.path() / "client");
  std::filesystem::create_directories(folder.root());
  io::Prefs prefs(folder.root() / "prefs.sqlite");
  // Day 3 of the bonus calendar with three tiles collected: today's tile is
  // the coin tile.
  const io::DateTime now = io::Clock::instance().now();
  prefs.setString(rewards::kBonusStartDate, rewards::bonusDateText(now.addDays(-3)));
  prefs.setInt(rewards::kDailyBonusIndex, rewards::kCoinTile);
  scenes::AppServices services;
  services.prefs = &prefs;
  services.folder = &folder;
  services.serverUrl = server.url();
  services.deviceId = "home-rewards-e2e";

  // Declared after prefs, folder and services, so it is destroyed first and they outlive whatever
  // it still holds.
  engine::Engine engine;
  scenes::registerGameScenes(engine, services);
  ASSERT_TRUE(engine.scenes().loadScene(Scenes::kStartupIndex));
  // The bonus manager and reward panel are dereferenced below, so the wait covers them as well as
  // the scene index.
  ASSERT_TRUE(testsupport::runFramesUntil(engine, [&] {
    return engine.scenes().activeSceneIndex() == Scenes::kHomeIndex && HomePanel::Instance() &&
           DailyRewardsBonusManager::Instance() && RewardPanel::Instance();
  }));
  engine.frame(kFrame);
  DataController& data = *DataController::Instance();
  APIManager& api = *APIManager::Instance();
  // Every account read after a change waits for this, or it could be answered before a queued
  // change arrives.
  auto drained = [&] { return api.outbox().empty(); };
  ASSERT_TRUE(testsupport::runFramesUntil(engine, drained));
  const User_detail start = serverAccount(engine, api);
  const long coins = io::parseDecimal(start.total_stars);
  EXPECT_EQ(coins, data.totalCoin);

  // The daily bonus's coin tile: its 100 coins, once.
  DailyRewardsBonusManager& bonus = *DailyRewardsBonusManager::Instance();
  ASSERT_TRUE(bonus.isBonusReady());
  bonus.onBonusClaim();
  // The second claim must add nothing: a total of coins + 200 fails the check below.
  bonus.onBonusClaim();
  ASSERT_TRUE(testsupport::runFramesUntil(engine, drained));
  EXPECT_EQ(io::parseDecimal(serverAccount(engine, api).total_stars), coins + 100);

  // League 1's prize, claimed once it is finished.
  StorageManagement& storage = *StorageManagement::Instance();
  ASSERT_FALSE(storage.playerStoreData.storeEventLeagues.empty());
  // Set directly, so the test need not play the league's levels to make the prize claimable.
  storage.playerStoreData.storeEventLeagues[0].isUnlocked = true;
  RewardLeagueGrid* card = nullptr;
  // leagueContent is tested on each pass, so a missing list leaves card null and fails the
  // assertion below instead of crashing. Children without a RewardLeagueGrid are skipped.
  for (std::size_t i = 0; RewardPanel::Instance()->leagueContent &&
                          i < RewardPanel::Instance()->leagueContent->childCount();
       ++i) {
    auto* each = RewardPanel::Instance()->leagueContent->child(i).getComponent<RewardLeagueGrid>();
    if (each && each->leagueId == 1) card = each;
  }
  ASSERT_NE(card, nullptr);
  const GameRewards prize = card->myRewards;
  ASSERT_GT(prize.coins, 0) << "the content gives league 1 a coin prize";
  const long lensBefore = io::parseDecimal(serverAccount(engine, api).bombs);
  card->onClaimBtn();
  card->onClaimBtn();
  ASSERT_TRUE(testsupport::runFramesUntil(engine, drained));
  const User_detail afterPrize = serverAccount(engine, api);
  // With 1000 coins at the start and a prize of 50, the total is 1000 + 100 + 50 = 1150; a second
  // payout would give 1200.
  EXPECT_EQ(io::parseDecimal(afterPrize.total_stars), coins + 100 + prize.coins);
  EXPECT_EQ(io::parseDecimal(afterPrize.bombs), lensBefore + prize.bombs);

  // A new name and flag reach the server, and nothing else moves.
  ProfilePanel& profile = *ProfilePanel::Instance();
  // Picks a flag other than the current one, 6 when it is 5 and otherwise 5, so there is a real
  // change to send.
  profile.onAvatarFlagChange(data.currentFlag == 5 ? 6 : 5);
  profile.userName->setText("Ana Lu");
  profile.onProfileNameEditDone();
  profile.onBackBtn();
  ASSERT_TRUE(testsupport::runFramesUntil(engine, drained));
  const User_detail afterProfile = serverAccount(engine, api);
  EXPECT_EQ(afterProfile.avatar_name, "Ana Lu");
  // Flags count from 1 and the list from 0: flag 5 is flagList[4].
  EXPECT_EQ(afterProfile.current_avatar,
            data.flagList[static_cast<std::size_t>(data.currentFlag - 1)]);
  EXPECT_EQ(afterProfile.total_stars, afterPrize.total_stars);
}

}  // namespace
}  // namespace verbora::testing
