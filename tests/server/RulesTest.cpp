// The pure parts: field checks, account rules, the in-memory ranking, the
// content helpers and the per-address limiter.

#include "server/AccountRules.h"
#include "server/ContentStore.h"
#include "server/Ranking.h"
#include "server/RateLimiter.h"
#include "server/Router.h"
#include "server/Validation.h"

#include <gtest/gtest.h>

namespace verbora::server {
namespace {

TEST(ValidationTest, DecimalTextIsDigitsOnlyAndBounded) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // The largest value accepted is 1000000000 itself. Signs, spaces, exponents and hex prefixes are
  // refused rather than skipped or read in part.
  const Case cases[] = {{"0", 0},           {"50", 50},   {"1000000000", 1000000000},
                        {"1000000001", {}}, {"", {}},     {"-1", {}},
                        {"+1", {}},         {" 1", {}},   {"1 ", {}},
                        {"1e3", {}},        {"0x10", {}}, {"12345678901", {}}};
  for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValidationTest, TextChecks) {
  EXPECT_TRUE(isValidUtf8("Zoë 🦊"));
  // The first sample is a lead byte followed by plain ASCII where a continuation byte must stand.
  for (const char* bad : {"\xC3\x28", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"}) {
    EXPECT_FALSE(isValidUtf8(bad)) << "overlong, surrogate, out of range or cut short";
  }
  // Well under the 64 limit, so only the control character can refuse it; the next text is plain
  // but one byte too long.
  EXPECT_FALSE(isValidText("tab\there", 64));
  EXPECT_FALSE(isValidText(std::string(65, 'a'), 64));
  for (const char* good : {"avatar_1", "flag_12", "a-b_3"})
    EXPECT_TRUE(isValidAvatarName(good)) << good;
  // A good name is a non-empty stem, one underscore and a number above zero; a second underscore
  // or a space spoils it.
  for (const char* bad :
       {"avatar", "avatar_", "_1", "avatar_0", "avatar_x", "a b_1", "avatar_1_2"}) {
    EXPECT_FALSE(isValidAvatarName(bad)) << bad;
  }
  // Only a bare lower-case .png file name passes: separators, an empty stem and percent escapes
  // are all refused.
  for (const char* bad : {"../x.png", "a/b.png", ".png", "x.PNG", "x.png\\", "%2e.png"}) {
    EXPECT_FALSE(isValidImageName(bad)) << bad;
  }
  EXPECT_TRUE(isValidImageName("level_12-b.png"));
}

TEST(AccountRulesTest, RegistrationTakesTheRecordAndFillsTheRest) {
  User_detail record;
  record.device_id = "d";
  record.total_stars = "1000";
  record.avatar_name = "User";
  // std::get throws if the parse returned its other alternative, so a refused record fails the
  // test here. The 5 is the time that createdAt must take.
  Account account = registerAccount(std::get<AccountUpdate>(parseAccountUpdate(record)), 5);
  EXPECT_EQ(account.totalStars, 1000);
  // The record sets no counters, so these are the starting values that registration fills in.
  EXPECT_EQ(account.counters, (std::array<std::int64_t, kCounterCount>{2, 2, 2, 1, 0, 0}));
  EXPECT_EQ(account.currentAvatar, "avatar_1");
  EXPECT_EQ(account.createdAt, 5);
  EXPECT_FALSE(account.publicId.empty());
}

TEST(AccountRulesTest, SpendsAreCheckedAndItemsMerged) {
  Account account;
  account.totalStars = 100;
  account.stickerIds = "s1";
  BuyDatas buy;
  buy.device_id = "d";
  buy.total_stars = "101";
  // A true result means the spend was refused. total_stars is the amount to spend here, not the
  // new balance: 101 out of 100 is refused and leaves the account as it was.
  EXPECT_TRUE(applyCoinSpend(account, std::get<CoinSpend>(parseCoinSpend(buy)), 1));
  EXPECT_EQ(account.totalStars, 100);
  buy.total_stars = "100";
  // s1 is already owned, so the merge adds only s2, after the items held before.
  buy.sticker_ids = "s2,s1";
  EXPECT_FALSE(applyCoinSpend(account, std::get<CoinSpend>(parseCoinSpend(buy)), 1));
  EXPECT_EQ(account.totalStars, 0);
  EXPECT_EQ(account.stickerIds, "s1,s2");
}

TEST(RankingTest, OrdersByPointsThenRegistrationAndIgnoresStaleRows) {
  Ranking ranking;
  auto player = [](std::int64_t id, std::int64_t revision, std::int64_t points,
                   std::int64_t league = 1) {
    Account account;
    account.id = id;
    account.revision = revision;
    account.currentLeague = league;
    account.leaguePoints[0] = points;
    account.publicId = "p" + std::to_string(id);
    return account;
  };
  // Player 3 arrives before player 1 with the same points, so the tie below shows that the id
  // decides and not the order of arrival.
  ranking.update(player(3, 1, 50));
  ranking.update(player(1, 2, 50));
  ranking.update(player(2, 3, 70));
  ranking.update(player(4, 4, 10));
  // Asks for two top rows and player 4's own row; with 70, 50, 50 and 10 points that player is
  // fourth, outside the top.
  RankingView view = ranking.overall(2, 4);
  ASSERT_EQ(view.top.size(), 2u);
  EXPECT_EQ(view.top[0].accountId, 2);
  EXPECT_EQ(view.top[1].accountId, 1) << "a tie goes to the earlier registration";
  EXPECT_EQ(view.ownRank, 4);
  ASSERT_TRUE(view.own);
  EXPECT_EQ(view.own->points, 10);

  ranking.update(player(4, 9, 100));
  // Revision 5 is below the 9 already held, so the 100 points stay and player 4 remains first.
  ranking.update(player(4, 5, 0));  // an older write arriving late
  EXPECT_EQ(ranking.overall(1, 4).ownRank, 1);

  // Same points, new league: the player must leave one league list and join the other, while the
  // player count stays at 4.
  ranking.update(player(2, 10, 70, 2));
  EXPECT_EQ(ranking.league(2, 10, 2).top.size(), 1u);
  EXPECT_EQ(ranking.league(1, 10, 2).ownRank, 0) << "a player who moved on leaves the old league";
  EXPECT_EQ(ranking.league(1, 10, 0).top.size(), 3u);
  EXPECT_EQ(ranking.playerCount(), 4u);
}

TEST(ContentTest, PictureAddressesHeadersAndTargets) {
  const std::string base = "http://h:1/";
  EXPECT_EQ(absolutePictureUrl("images/x.png", base), "http://h:1/images/x.png");
  EXPECT_EQ(absolutePictureUrl("/images/x.png", base), "http://h:1/images/x.png");
  EXPECT_EQ(absolutePictureUrl("https://cdn/x.png", base), "https://cdn/x.png");
  EXPECT_EQ(absolutePictureUrl("", base), "");
  EXPECT_TRUE(acceptsGzip("deflate, gzip;q=0.5"));
  // Naming gzip is not enough: a quality of zero refuses it.
  EXPECT_FALSE(acceptsGzip("gzip;q=0"));
  EXPECT_FALSE(acceptsGzip("br"));
  // The W/ prefix is ignored in the comparison, and any tag in the list may match.
  EXPECT_TRUE(matchesIfNoneMatch("\"a\", W/\"b\"", "\"b\""));
  EXPECT_FALSE(matchesIfNoneMatch("\"a\"", "\"b\""));
  Target target = parseTarget(
      "/getleaderboarddata.php?game_id=g&device_id=a%2Bb+c&current_league=2&device_id=x");
  EXPECT_EQ(target.path, "/getleaderboarddata.php");
  // %2B is decoded, a literal plus stays a plus instead of becoming a space, and the first
  // device_id wins over the later "x".
  EXPECT_EQ(target.query["device_id"], "a+b+c");
  EXPECT_EQ(target.query["current_league"], "2");
}

}  // namespace
}  // namespace verbora::server

namespace verbora::server {
namespace {

// Token buckets on a clock the test moves: the burst, the refill, the wait
// a refusal names, and addresses kept apart.
TEST(RateLimiterTest, BurstRefillAndRetryAfterPerAddress) {
  using namespace std::chrono_literals;
  RateLimiter limiter(0.5, 3);  // one every two seconds, three at once
  const auto start = RateLimiter::Clock::time_point{} + 1h;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.take("a", start), 0) << i;
  EXPECT_EQ(limiter.take("a", start), 2) << "the next token is two seconds away";
  // After 1.5 s the bucket holds 0.75 of a token; the missing quarter takes half a second, rounded
  // up to 1. Asking for the wait takes no token.
  EXPECT_EQ(limiter.waitSeconds("a", start + 1500ms), 1);
  EXPECT_EQ(limiter.take("b", start), 0) << "another address has its own bucket";
  // Two seconds bring exactly one token. The refused take above cost nothing, or this one would
  // fail.
  EXPECT_EQ(limiter.take("a", start + 2s), 0);
  EXPECT_EQ(limiter.take("a", start + 2s), 2);
  // A charge for something already done may leave the bucket in debt.
  limiter.charge("a", start + 2s);
  // The charge took the empty bucket to -1, so two tokens must come in before a take succeeds: 4
  // seconds at 0.5 a second.
  EXPECT_EQ(limiter.waitSeconds("a", start + 2s), 4);
  EXPECT_EQ(limiter.take("a", start + 1h), 0) << "a long pause refills the burst";
  // A rate of zero turns the limiter off: a hundred takes at one instant pass although the burst
  // is 1.
  RateLimiter off(0, 1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(off.take("a", start), 0);
}

}  // namespace
}  // namespace verbora::server
