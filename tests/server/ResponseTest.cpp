// The answers the server writes without a document tree: they must match the
// generic record writer byte for byte, and the cached leaderboard blocks
// must follow every write that changes the top rows.

#include "server/JsonText.h"
#include "server/Ranking.h"
#include "server/Records.h"

#include <gtest/gtest.h>

namespace verbora::server {
namespace {

// Callers raise the revision each time they update the same id, or the ranking would take the row
// as stale and ignore it.
Account player(std::int64_t id, std::int64_t revision, std::int64_t points,
               std::string name = "User") {
  Account account;
  account.id = id;
  account.revision = revision;
  account.leaguePoints[0] = points;
  account.publicId = "p" + std::to_string(id);
  account.avatarName = std::move(name);
  return account;
}

TEST(JsonTextTest, MatchesTheRecordWriterForAwkwardText) {
  const std::string texts[] = {
      "",
      "plain",
      "quote \" and backslash \\ and slash /",
      "controls \b\f\n\r\t \x01\x1f end",
      "delete \x7f, accents \xc3\xa9\xc3\xa8, emoji \xf0\x9f\x98\x80",
      "broken \xc3 utf-8 \xff",
  };
  for (const std::string& text : texts) {
    Account account = player(42, 7, 1234, text);
    account.deviceId = text;
    account.gameTitle = text;
    account.stickerIds = text;
    account.createdAt = 1700000000;
    account.updatedAt = 1700003661;
    // Six different values, so that two counters written in the wrong order cannot compare equal.
    account.counters = {9, 8, 7, 6, 5, 4};
    std::string direct;
    appendUserDetail(direct, account);
    EXPECT_EQ(direct, io::toJson(toUserDetail(account))) << text;

    RankedRow row{3, 42, 1234, 2, "p42", text, "avatar_3", text};
    LeaderboardInfo info{3, "1234", "avatar_3", text, "2", text, text};
    std::string rowText;
    // The id in the row comes from this last argument; neither 42 nor "p42" from the RankedRow may
    // show up in the text.
    appendLeaderboardRow(rowText, row, text);
    EXPECT_EQ(rowText, io::toJson(info)) << text;
  }
}

TEST(RankingCacheTest, TopBlockIsKeptUntilAWriteChangesTheTopRows) {
  Ranking ranking(2);
  ranking.update(player(1, 1, 50));
  ranking.update(player(2, 2, 40));
  ranking.update(player(3, 3, 10));
  // Player 3 lies outside the two cached rows, yet the list still gives the requester's own rank.
  LeaderboardList first = ranking.overallList(3);
  ASSERT_EQ(first.top->rows.size(), 2u);
  EXPECT_EQ(first.ownRank, 3);
  EXPECT_EQ(ranking.overallList(0).top, first.top) << "a read reuses the cached block";

  ranking.update(player(3, 4, 20));  // still third: the top two are unchanged
  EXPECT_EQ(ranking.overallList(0).top, first.top);

  struct Change {
    const char* what;
    Account account;
    std::vector<std::int64_t> topIds;
  };
  // The steps build on each other from 50, 40 and 20 points: 45 lifts player 3 over player 2, 60
  // lifts it over player 1, the rename changes only text, and 0 lets player 2 back in with 40.
  const Change changes[] = {
      {"a player enters the top", player(3, 5, 45), {1, 3}},
      {"the order within the top changes", player(3, 6, 60), {3, 1}},
      {"a top player renames", player(1, 7, 50, "Renamed"), {3, 1}},
      {"a top player falls out", player(3, 8, 0), {1, 2}},
  };
  for (const Change& change : changes) {
    // Holding the old block keeps its memory in use, so a new block cannot get the same address
    // and pass for the old one in the pointer comparison.
    std::shared_ptr<const TopBlock> before = ranking.overallList(0).top;
    ranking.update(change.account);
    std::shared_ptr<const TopBlock> after = ranking.overallList(0).top;
    EXPECT_NE(after, before) << change.what;
    std::vector<std::int64_t> ids;
    for (const TopBlock::Span& span : after->rows) ids.push_back(span.accountId);
    EXPECT_EQ(ids, change.topIds) << change.what;
    // The block is the rows as they stand now.
    RankingView view = ranking.overall(2, 0);
    // The block's text is the bare rows joined by commas, without enclosing brackets, so the
    // expected text is built the same way.
    std::string expected;
    for (const RankedRow& row : view.top) {
      if (!expected.empty()) expected += ',';
      appendLeaderboardRow(expected, row, row.publicId);
    }
    EXPECT_EQ(after->json, expected) << change.what;
  }
  // Player 1 is still in the top after the last step, so its new name must have been carried into
  // the later blocks too.
  EXPECT_NE(ranking.overallList(0).top->json.find("Renamed"), std::string::npos);
}

}  // namespace
}  // namespace verbora::server
