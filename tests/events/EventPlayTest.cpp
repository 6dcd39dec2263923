// The Events tab and a timed level, headless: the cards the list shows, the
// play button and banner, the clock of the level and the result it pays.
#include "backend/EventManager.h"
#include "core/ActionsContainer.h"
#include "engine/io/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "events/ChallengeRotation.h"
#include "events/DailyChallenge.h"
#include "events/EventComplete.h"
#include "events/EventGameProgress.h"
#include "events/EventGrid.h"
#include "events/EventPanel.h"
#include "events/EventScreens.h"
#include "events/EventSelectAnimation.h"
#include "tests/leagues/LoopFixture.h"

namespace verbora::testing {
namespace {

// The parts must form a real date, since the result is dereferenced unchecked. Parts left out give
// midnight.
io::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *io::DateTime::fromParts(y, mo, d, h, mi, s);
}

// Builds an event whose dates are written as day, month and year without separators: "01042026" is
// 1 April 2026. Every event opens at 09:00 and closes at 18:00, so the countdowns below end at
// 18:00 on the end date.
GameEvents event(int id, const char* start, const char* end, const char* type = "coins",
                 int value = 300) {
  GameEvents e;
  e.event_id = id;
  e.start_date = start;
  e.end_date = end;
  e.start_time = "0900";
  e.end_time = "1800";
  // Five minutes are the 300 seconds that the banner and the level clock start from.
  e.time_given_minutes = 5;
  e.event_reward_type = type;
  e.event_reward_value = value;
  e.gameplay_theme = "Theme " + std::to_string(id);
  e.grid_type = "4X4";
  WordDetails word;
  word.word = "CAKE";
  e.words = {word};
  return e;
}

class EventPlayTest : public LoopTest {
 protected:
  EventPlayTest() {
    // The clock is a member with its own initialiser, so it exists before this body runs. From
    // here on, code that asks for the current time through io::Clock gets the test's fixed time.
    io::Clock::setInstance(&clock);
    manager = &engine.createNode("Events").addComponent<EventManager>();
  }
  // The virtual clock dies with the fixture, so the global pointer to it is cleared first.
  ~EventPlayTest() override { io::Clock::setInstance(nullptr); }

  // Lists the content's events at the clock's time and builds the tab.
  EventTab openTab() {
    // The lists are filled before the tab is built, because the cards are made from them.
    manager->gameDataReceive(content.content.events, storage->playerStoreData.storeCompletedEvents,
                             clock.now());
    EventTab tab = buildEventTab(engine.canvas(), *prefs);
    frame();
    return tab;
  }
  std::string timerOf(EventGrid& card) { return card.timer->text(); }

  // Noon on 30 March, close enough to the month's end for the events to run across it.
  io::VirtualClock clock{at(2026, 3, 30, 12)};
  EventManager* manager = nullptr;
};

TEST_F(EventPlayTest, TheListShowsRunningUpcomingAndWonEventsInOrder) {
  // Listed as upcoming, running and won, while the cards must come out as running, upcoming and
  // won. The order therefore comes from each event's state and not from the content.
  content.content.events = {event(1, "01042026", "05042026"),   // upcoming
                            event(2, "28032026", "01042026"),   // running across the month end
                            event(3, "25032026", "31032026")};  // running, won already
  storage->playerStoreData.storeCompletedEvents = {
      EventManager::toStoreEvent(content.content.events[2], 1)};
  // From noon on 30 March to noon on 1 April is two days, and closing time is six hours later,
  // which gives the 02:06h on the running card.
  EventTab tab = openTab();
  auto cards = tab.events->cards();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0]->id, 2);
  EXPECT_EQ(cards[1]->id, 1);
  EXPECT_EQ(cards[2]->id, 3);
  // The running card counts down to its real end, 1 April at 18:00, with
  // whole days shown apart.
  EXPECT_EQ(timerOf(*cards[0]), "02:06h:00m:00s");
  EXPECT_TRUE(cards[0]->plyButton->interactable());
  EXPECT_EQ(cards[0]->rewardTxt->text(), "300 coins");
  // Upcoming and won cards are blocked alike; only the overlay checked below tells them apart.
  for (int i : {1, 2}) {
    EXPECT_TRUE(cards[i]->blockerObj->activeSelf());
    EXPECT_FALSE(cards[i]->plyButton->interactable());
  }
  EXPECT_TRUE(cards[1]->eventUpcoming->activeSelf());
  EXPECT_TRUE(cards[2]->eventComplete->activeSelf());
  EXPECT_FALSE(tab.events->noEventObj->activeSelf());
}

TEST_F(EventPlayTest, AnEmptyListShowsThePlaceholder) {
  EventTab tab = openTab();
  EXPECT_TRUE(tab.events->cards().empty());
  EXPECT_TRUE(tab.events->noEventObj->activeSelf());
  // No challenges either: the daily view shows only its placeholder.
  tab.showDaily(true);
  frame();
  EXPECT_TRUE(tab.daily->noEventObj->activeSelf());
  EXPECT_FALSE(tab.daily->dailyChallengeSection->activeSelf());
}

TEST_F(EventPlayTest, ACardThatRunsOutEndsAndCannotBePlayed) {
  // Two seconds before the event closes at 18:00.
  clock.set(at(2026, 4, 1, 17, 59, 58));
  content.content.events = {event(2, "28032026", "01042026")};
  EventTab tab = openTab();
  EventGrid& card = *tab.events->cards()[0];
  EXPECT_EQ(timerOf(card), "00:00h:00m:02s");
  // Slightly more than the two seconds left, so the last tick is certain to have happened.
  run(2.1);
  EXPECT_EQ(timerOf(card), "Ended");
  EXPECT_FALSE(card.plyButton->interactable());
}

TEST_F(EventPlayTest, PlayOpensTheBannerAndItsStartOpensTheGame) {
  content.content.events = {event(2, "28032026", "01042026", "lens", 3)};
  EventTab tab = openTab();
  // Calls the handler directly. It has to leave the game mode, the word list and the played
  // event's id ready for the level before the banner starts it.
  tab.events->cards()[0]->onPlayBtn();
  EXPECT_EQ(data->gamemode, GameMode::Event);
  EXPECT_EQ(data->gametype, GameType::Verbora);
  ASSERT_EQ(data->questionBank.words.size(), 1u);
  EXPECT_EQ(data->questionBank.words[0].word, "CAKE");
  EXPECT_EQ(manager->currentPlayedEventID, 2);
  ASSERT_TRUE(tab.banner->isOpen());
  EXPECT_EQ(tab.banner->timeTxt->text(), "05:00");
  EXPECT_EQ(tab.banner->rewardTxt->text(), "Win 3 lens.");
  tab.banner->switchToPlayArea();
  tab.banner->switchToPlayArea();  // a second tap changes nothing
  EXPECT_TRUE(data->isLoading);
  // The banner closes first and the scene loads afterwards, so the two are checked in separate
  // runs.
  run(3.1);
  EXPECT_FALSE(tab.banner->isOpen());
  int loads = 0;
  // Subscribed after the banner has closed but before the load, so the single load is counted. Two
  // loads here would mean that the second tap had started another one.
  engine::Subscription loaded = engine.scenes().onSceneLoaded().subscribe([&](int) { ++loads; });
  run(1.1);
  EXPECT_EQ(loads, 1);
}

TEST_F(EventPlayTest, TheDailyChallengeCardRotatesAndLocksOnceWon) {
  for (int i = 0; i < 3; ++i) {
    GameDailyChallenge c;
    c.event_id = 100 + i;
    // Only the middle challenge pays a bullseye, so the reward text also shows which of the three
    // was chosen.
    c.event_reward_type = i == 1 ? "bullseye" : "coins";
    c.event_reward_value = 7;
    c.time_given_minutes = 9;
    content.content.dailychallenge.push_back(c);
  }
  // The cycle started one day before the clock's 30 March, so today's index is 1 and the card
  // shows id 101.
  prefs->setString(events::kDailyChallengeStartedAt, "03/29/2026 00:00:00");
  EventTab tab = openTab();
  tab.showDaily(true);
  frame();
  DailyChallenge& card = *tab.challenge;
  EXPECT_EQ(card.id, 101);
  // The content asks for a reward of 7 and nine minutes, yet the card shows 5 and five minutes:
  // for daily challenges these figures do not come from the content.
  EXPECT_EQ(card.rewardTxt->text(), "5 bulls eye");
  EXPECT_EQ(card.challenge.time_given_minutes, 5);
  // The daily card counts to the next midnight, twelve hours from noon.
  EXPECT_EQ(card.timer->text(), "12h:00m:00s");
  EXPECT_EQ(card.resetTxt->text(), "Resets In");
  EXPECT_TRUE(card.plyButton->interactable());

  events::recordChallengeWin(*prefs, clock.now());
  // The win was written to the preferences behind the card's back, so the card is set up again to
  // pick it up.
  card.setUp(content.content.dailychallenge, clock.now());
  EXPECT_EQ(card.resetTxt->text(), "Next Challenge In");
  EXPECT_FALSE(card.plyButton->interactable());
  // Calling the handler goes round the disabled button, so the handler itself has to refuse a
  // challenge that is already won.
  card.onPlayBtn();
  EXPECT_NE(data->gamemode, GameMode::DailyChallenge);
}

// A timed level on a stand-in game screen: the clock on a panel and the result panel.
class TimedLevelTest : public EventPlayTest {
 protected:
  // Prepares what the play button would have set, then builds the panels, runs a frame and only
  // then raises the ready signal that the level waits for. The mode and the rewards must be in
  // place before the panels are built. The event pays 250 coins and the challenge 5 compasses, so
  // a test can tell which of them was paid.
  void startLevel(GameMode mode) {
    content.content.events = {event(2, "28032026", "01042026", "coins", 250)};
    manager->gameDataReceive(content.content.events, {}, clock.now());
    // Has to match the id of the listed event, since this is how the result finds what was played.
    manager->currentPlayedEventID = 2;
    data->gamemode = mode;
    data->challenge.event_reward_type = "compass";
    data->challenge.event_reward_value = 5;
    data->challenge.time_given_minutes = 5;
    engine::Node& screen = engine.createNode("Screen");
    clockPanel = &buildEventClock(screen.createChild("EventProgress"));
    result = &buildEventCompletePanel(screen, *prefs);
    frame();
    ActionsContainer::onGameReadyToPlay.raise();
  }
  // Both point into nodes owned by the engine and stay null until startLevel has run.
  EventGameProgress* clockPanel = nullptr;
  EventComplete* result = nullptr;
};

TEST_F(TimedLevelTest, TheClockRunsFiveMinutesThenTheLevelIsLost) {
  startLevel(GameMode::Event);
  EXPECT_EQ(clockPanel->progressTimer->text(), "05:00");
  // Just over a second gives exactly one tick, from 300 to 299 seconds, which is also the fraction
  // left on the bar.
  run(1.01);
  EXPECT_EQ(clockPanel->progressTimer->text(), "04:59");
  EXPECT_NEAR(clockPanel->progressBar->fillAmount(), 299.0 / 300.0, 1e-6);
  // 1.01 + 299 = 300.01 seconds, so the clock has just reached zero. The result is not shown yet;
  // it follows about a second later.
  run(299.0);
  EXPECT_EQ(clockPanel->progressTimer->text(), "00:00");
  EXPECT_FALSE(result->isShown());
  // Taken before the result appears, to show that a loss pays nothing.
  const int coins = data->totalCoin;
  run(1.05);
  ASSERT_TRUE(result->isShown());
  EXPECT_TRUE(result->lossObj->activeSelf());
  EXPECT_EQ(result->msg_1->text(), "You could not complete the event!");
  EXPECT_EQ(result->RewardEarnCoinTxt->text(), "+0 coins");
  EXPECT_EQ(data->totalCoin, coins);
  EXPECT_TRUE(storage->playerStoreData.storeCompletedEvents.empty());
  EXPECT_TRUE(result->homeBtn->interactable());
}

TEST_F(TimedLevelTest, AWinPaysOnceAndIsRecordedAtOnce) {
  startLevel(GameMode::Event);
  // Ten seconds in, far from the five-minute limit, so the result comes from the call below and
  // not from the clock.
  run(10);
  const int coins = data->totalCoin;
  result->onEventComplete(true);
  result->onEventComplete(true);  // a second result of the same game is ignored
  // Compared with the total before both calls: a second payment would make it 500 more.
  EXPECT_EQ(data->totalCoin, coins + 250);
  EXPECT_EQ(result->RewardEarnTxt->text(), "+250 coins");
  EXPECT_EQ(result->msg_1->text(), "You successfully completed the event in time!");
  // Recorded and on disk before the home button is even usable.
  EXPECT_FALSE(result->homeBtn->interactable());
  ASSERT_EQ(storage->playerStoreData.storeCompletedEvents.size(), 1u);
  EXPECT_EQ(storage->playerStoreData.storeCompletedEvents[0].id, 2);
  EXPECT_EQ(storage->playerStoreData.storeCompletedEvents[0].status,
            static_cast<int>(GameEventsStatus::Complete));
  // No frame has run since the win, so the file must have been written within onEventComplete
  // itself. Quitting right after a win cannot lose the record.
  auto text = folder.readText(storage->fileName);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("\"id\":2"), std::string::npos);
  // The home button becomes usable only after a short delay, which this run outlasts.
  run(1.2);
  EXPECT_TRUE(result->homeBtn->interactable());
  // The listed record now reads as won: the list offers it no more.
  manager->gameDataReceive(content.content.events, storage->playerStoreData.storeCompletedEvents,
                           clock.now());
  // The event's dates still cover the clock's time, so only the stored record can have removed it.
  EXPECT_TRUE(manager->runningEvents.empty());
}

TEST_F(TimedLevelTest, ADailyChallengeWinPaysItsPowerUpAndLocksTheDay) {
  startLevel(GameMode::DailyChallenge);
  // The compass reward is counted in PowerHint, so this is the total that has to grow by 5.
  const int compasses = data->PowerHint;
  result->onEventComplete(true);
  EXPECT_EQ(data->PowerHint, compasses + 5);
  EXPECT_EQ(result->RewardEarnTxt->text(), "+5 compass");
  EXPECT_EQ(result->msg_1->text(), "You successfully completed the challenge");
  // The win is stored for the clock's current day, which is what locks the daily card until the
  // next one.
  EXPECT_TRUE(events::isChallengeWonOn(*prefs, clock.now()));
  EXPECT_TRUE(result->HeaderReward->activeSelf());
}

}  // namespace
}  // namespace verbora::testing
