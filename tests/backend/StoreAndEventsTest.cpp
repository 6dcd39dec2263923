/*
 * Checks the saved player document and the event list that is sorted by date. The store tests
 * prepare playerData.json or leave it absent, start a store on that folder, then compare both the
 * document in memory and the text on disk. The event test uses no files or frames: it hands
 * content, stored wins and a fixed time straight to gameDataReceive and reads the lists that call
 * fills.
 */
#include "backend/EventManager.h"
#include "backend/StorageManagement.h"

#include "engine/core/Engine.h"
#include "engine/io/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace verbora {
namespace {

class StorageManagementTest : public ::testing::Test {
 protected:
  StorageManagementTest()
      : root(std::filesystem::temp_directory_path() /
             ("verbora-store-" + std::to_string(std::random_device{}()))),
        folder(root) {}
  ~StorageManagementTest() override { std::filesystem::remove_all(root); }

  // The folder is handed over before the frame, so the store has it when the first frame starts
  // the component.
  StorageManagement& startStore() {
    auto& store = engine.createNode("Store").addComponent<StorageManagement>();
    store.setDataFolder(&folder);
    engine.frame(1.0 / 60);
    return store;
  }

  // Order matters: folder is built from root, and engine, declared last, is destroyed first, while
  // the folder its store points to still exists.
  std::filesystem::path root;
  io::DataFolder folder;
  engine::Engine engine;
};

TEST_F(StorageManagementTest, FirstLaunchCreatesTheEmptyDocument) {
  StorageManagement& store = startStore();
  ASSERT_TRUE(store.isLoaded());
  EXPECT_EQ(
      folder.readText("playerData.json"),
      R"({"storeEventLeagues":[],"storeEventLevels":[],"storeCompletedEvents":[],"storeGame":{"id":0,"questionWord":[]}})");
  EXPECT_TRUE(store.playerStoreData.storeCompletedEvents.empty());
  EXPECT_EQ(store.playerStoreData.storeGame.id, 0);
}

TEST_F(StorageManagementTest, WrittenDocumentIsReadBackNextLaunch) {
  // storeEventLevels and questionWord are left out on purpose: loading accepts missing fields, and
  // the later write puts questionWord back as an empty array.
  ASSERT_TRUE(folder.writeText(
      "playerData.json",
      R"({"storeEventLeagues":[{"id":1,"isClaimed":true,"isUnlocked":true}],)"
      R"("storeCompletedEvents":[{"id":7,"status":1,"gameplay_words":[{"word":"CAT"}]}],)"
      R"("storeGame":{"id":12}})"));
  StorageManagement& store = startStore();
  ASSERT_EQ(store.playerStoreData.storeCompletedEvents.size(), 1u);
  EXPECT_EQ(store.playerStoreData.storeCompletedEvents[0].gameplay_words[0].word, "CAT");
  EXPECT_EQ(store.playerStoreData.storeGame.id, 12);
  store.playerStoreData.storeGame.id = 13;
  ASSERT_TRUE(store.WriteToFile());
  EXPECT_NE(folder.readText("playerData.json")->find(R"("storeGame":{"id":13,"questionWord":[]})"),
            std::string::npos);
}

TEST_F(StorageManagementTest, UnparsableFileIsKeptAsideAndANewDocumentUsed) {
  // Well-formed JSON, but id is text where a number belongs; the other case is cut off mid-value.
  // Both count as unparsable.
  const std::string damaged = R"({"storeEventLeagues":[{"id":"one"}]})";
  for (const std::string& bad : {std::string("{\"storeEventLeagues\":[tru"), damaged}) {
    ASSERT_TRUE(folder.writeText("playerData.json", bad));
    StorageManagement& store = startStore();
    // In the second round this also shows that a newer damaged file replaces the earlier kept
    // copy.
    EXPECT_EQ(folder.readText("playerData.json.bad"), bad);
    EXPECT_TRUE(store.playerStoreData.storeEventLeagues.empty());
    EXPECT_NE(folder.readText("playerData.json")->find(R"("storeGame":{"id":0)"),
              std::string::npos);
    store.node().destroy();
    engine.frame(1.0 / 60);
  }
}

// Dates are day, month, year: "01042025" is 1 April 2025.
GameEvents event(int id, std::string startDate, std::string endDate) {
  GameEvents e;
  e.event_id = id;
  e.start_date = std::move(startDate);
  e.end_date = std::move(endDate);
  e.start_time = "0000";
  e.end_time = "2300";
  e.event_reward_type = "coins";
  e.words = {WordDetails{"SUN", "1,2,3", {"star", ""}}};
  return e;
}

TEST(EventManager, ListsRunningThenUpcomingThenWonAndSkipsWonEvents) {
  engine::Engine engine;
  auto& events = engine.createNode("Events").addComponent<EventManager>();
  const io::DateTime now = *io::DateTime::fromParts(2025, 3, 29, 12, 0);
  StoreGameEvents won;
  won.id = 2;
  won.status = 1;
  // At noon on 29 March, event 1 is still to come (status 2), 2 is within its dates but won
  // (status 1), 3 is running (status 0), and 4 ended on 5 March, so it appears only in
  // endedEvents.
  const std::vector<GameEvents> content = {
      event(1, "01042025", "05042025"), event(2, "28032025", "03042025"),
      event(3, "28032025", "03042025"), event(4, "01032025", "05032025")};
  for (int run = 0; run < 2; ++run) {  // a second build lists nothing twice
    events.gameDataReceive(content, {won}, now);
    ASSERT_EQ(events.FinalEventsList.size(), 3u);
    EXPECT_EQ(events.FinalEventsList[0].id, 3);
    EXPECT_EQ(events.FinalEventsList[0].status, 0);
    EXPECT_EQ(events.FinalEventsList[1].id, 1);
    EXPECT_EQ(events.FinalEventsList[1].status, 2);
    EXPECT_EQ(events.FinalEventsList[2].id, 2);
    EXPECT_EQ(events.FinalEventsList[2].status, 1);
    ASSERT_EQ(events.endedEvents.size(), 1u);
    EXPECT_EQ(events.endedEvents[0].id, 4);
    EXPECT_EQ(events.runningEvents.size(), 1u);
  }
  EXPECT_EQ(events.runningEvents[0].gameplay_words[0].word, "SUN");
  EXPECT_EQ(events.getCurrentPlayedEvent(), nullptr);
  events.currentPlayedEventID = 3;
  ASSERT_NE(events.getCurrentPlayedEvent(), nullptr);
  EXPECT_EQ(events.getCurrentPlayedEvent()->id, 3);

  // Without any content the won event is still listed, from its stored record alone.
  events.gameDataReceive({}, {won}, now);
  ASSERT_EQ(events.FinalEventsList.size(), 1u);
  EXPECT_EQ(events.FinalEventsList[0].id, 2);
}

}  // namespace
}  // namespace verbora
