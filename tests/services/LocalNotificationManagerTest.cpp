// The daily reminder end to end on a virtual clock: the manager schedules
// on the daily bonus's events, the picture is downloaded once, and the
// reminder reaches a recording notification service on a private session
// bus, from the game at its next start or from the real `verbora notify`.

#include "services/LocalNotificationManager.h"

#include "core/ActionsContainer.h"
#include "engine/core/Engine.h"
#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"
#include "services/LocalNotificationSchedule.h"
#include "services/LocalNotificationStore.h"
#include "tests/services/NotificationBus.h"
#include "tests/support/FakeTransport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace verbora {
namespace {

// One step of engine time. Tests count frames, while the hour the reminder logic sees changes only
// through clock.set.
constexpr double kFrame = 1.0 / 60.0;
// Waiting limit where a notification is expected. The checks that no second one arrives pass 200
// ms instead, because they are meant to run to their limit.
constexpr auto kWatchdog = std::chrono::seconds(10);

// The result of fromParts is dereferenced unchecked, so pass only dates and times that exist.
io::DateTime at(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return *io::DateTime::fromParts(year, month, day, hour, minute, second);
}

// Runs one game at a time on files in a temporary folder. The prefs, data folder, clock and
// transport outlive each engine, so calling startGame again acts as a restart with everything
// stored still in place.
class ReminderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    io::Clock::setInstance(&clock);
    WebTransport::setInstance(&transport);
    // picturesServed is read at each call, so a test can switch to 404 at any point. The answer
    // holds the address, which lets a test tell from the saved file which picture was fetched.
    transport.respond = [this](WebCall& call) {
      if (picturesServed)
        testing::answer(call, 200, "picture of " + call.url);
      else
        testing::answer(call, 404, "");
    };
    prefs.setString(notifications::kScheduleNotificationRewards, "+3 Lens");
    prefs.setInt(notifications::kDailyBonusIndex, 5);
    // The day before the clock's 5 March 2026, 09:00: today's bonus counts as uncollected and
    // 11:00 is still ahead.
    prefs.setString(notifications::kLastDailyRewardBonusCollectedDate, "03/04/2026 00:00:00");
  }
  void TearDown() override {
    // The engine goes first, while the transport and clock its components may still use are
    // installed.
    engine.reset();
    WebTransport::setInstance(nullptr);
    io::Clock::setInstance(nullptr);
  }

  // A fresh run of the game: a new engine with a new manager (no user timer).
  LocalNotificationManager& startGame(const std::string& busAddress) {
    // Assignment alone would build the new engine before destroying the old one, so for a moment
    // two would exist.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    manager =
        &engine->createNode("Notifications")
             .addComponent<LocalNotificationManager>(
                 prefs, data, notifications::DesktopNotifier(busAddress, std::chrono::seconds(5)),
                 std::nullopt);
    // Slot order matters: reminderPicture gives an index into this list, 0 for bullseye, 1 for
    // lens, 2 for coins and 3 for compass.
    manager->rewardImg = {"http://pictures.test/bullseye.jpg", "http://pictures.test/lens.jpg",
                          "http://pictures.test/coins.jpg", "http://pictures.test/compass.jpg"};
    // One frame covers the manager's start, where a reminder already due is shown; the delivery
    // tests rely on that right after this call.
    frames(1);
    return *manager;
  }
  void frames(int count) {
    // Needs startGame first, as the engine is null until then.
    for (int i = 0; i < count; ++i) engine->frame(kFrame);
  }
  // Reads the data folder anew on each call, so it reports what a restart would find and not what
  // the manager holds in memory.
  std::optional<notifications::PendingReminder> pending() const {
    return notifications::loadReminder(data);
  }

  // Declared first: prefs and data take their paths from it, and reverse destruction closes them
  // before the folder goes.
  testsupport::TempFolder folder{"verbora-reminder"};
  io::Prefs prefs{folder.path() / "prefs.sqlite"};
  io::DataFolder data{folder.path() / "data"};
  io::VirtualClock clock{at(2026, 3, 5, 9)};
  testing::FakeTransport transport;
  bool picturesServed = true;
  std::unique_ptr<engine::Engine> engine;
  // Owned by the engine's node. Each startGame replaces it, and it dangles once the engine is
  // reset.
  LocalNotificationManager* manager = nullptr;
};

TEST_F(ReminderTest, ScheduleStoresTheReminderWithTomorrowsPictureDownloadedOnce) {
  // No bus listens at this address: scheduling and storing must work without a notification
  // service.
  startGame("unix:path=/nonexistent");
  // The flag tells whether this is the install day; false lets the reminder fire today.
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(3);
  auto reminder = pending();
  ASSERT_TRUE(reminder);
  EXPECT_EQ(reminder->title, "Today's Reward: +3 Lens");
  EXPECT_EQ(reminder->body, "Don't miss! Click here to Claim!");
  EXPECT_EQ(reminder->fire_time, "03/05/2026 11:00:00");
  EXPECT_EQ(reminder->channel, "daily_bonus_channel");
  // Bonus index 5 announces tile 0: the lens picture from rewardImg[1].
  EXPECT_EQ(reminder->image_path, (data.root() / "lens.jpg").string());
  EXPECT_EQ(data.readText("lens.jpg"), "picture of http://pictures.test/lens.jpg");
  ASSERT_EQ(transport.calls.size(), 1u);
  EXPECT_EQ(manager->downloadImgPath, "http://pictures.test/lens.jpg");

  // The next schedule reuses the kept picture; collecting today's bonus
  // (the cancel event) removes the reminder.
  clock.set(at(2026, 3, 5, 10, 59));
  // Marks 5 March as collected. At 10:59 today's 11:00 is still ahead, yet the reminder must move
  // to 6 March.
  prefs.setString(notifications::kLastDailyRewardBonusCollectedDate,
                  notifications::collectedDateText(clock.now()));
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(2);
  // Still the one call from the first schedule, since lens.jpg is already in the data folder.
  EXPECT_EQ(transport.calls.size(), 1u);
  ASSERT_TRUE(pending());
  EXPECT_EQ(pending()->fire_time, "03/06/2026 11:00:00");
  ActionsContainer::onCancelScheduleNotification.raise();
  EXPECT_FALSE(pending());
}

TEST_F(ReminderTest, PicturesNotSetComeFromTheGameServer) {
  startGame("unix:path=/nonexistent");
  // Three empty slots and one filled: the event completes the empty ones from its base address and
  // must leave slot 2 alone.
  manager->rewardImg = {"", "", "http://pictures.test/coins.jpg", ""};
  ActionsContainer::OnRemoteConfigInitialized.raise("http://game.test/api");
  EXPECT_EQ(manager->rewardImg[0], "http://game.test/api/images/reward_bullseye.png");
  EXPECT_EQ(manager->rewardImg[1], "http://game.test/api/images/reward_lens.png");
  EXPECT_EQ(manager->rewardImg[2], "http://pictures.test/coins.jpg");
  EXPECT_EQ(manager->rewardImg[3], "http://game.test/api/images/reward_compass.png");
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(3);
  // Bonus index 5 leads to slot 1, so the single download goes to an address the event has just
  // filled in.
  ASSERT_EQ(transport.calls.size(), 1u);
  EXPECT_EQ(transport.calls[0]->url, "http://game.test/api/images/reward_lens.png");
}

TEST_F(ReminderTest, ABonusReadyNowKeepsTheEarlierScheduleAndTheInstallDayGivesTomorrow) {
  startGame("unix:path=/nonexistent");
  // At 09:00 with nothing collected today, only the install day flag moves the time from 5 to 6
  // March.
  ActionsContainer::onScheduleDailyNotification.raise(true);
  frames(3);
  ASSERT_TRUE(pending());
  EXPECT_EQ(pending()->fire_time, "03/06/2026 11:00:00");
  // With the bonus ready, the event must leave the stored reminder untouched. A rewrite would show
  // twice: the title would name +2 Compass, and the false flag would bring the time back to 5
  // March.
  manager->bonus.isMyBonusReady = [] { return true; };
  prefs.setString(notifications::kScheduleNotificationRewards, "+2 Compass");
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(3);
  ASSERT_TRUE(pending());
  EXPECT_EQ(pending()->title, "Today's Reward: +3 Lens");
  EXPECT_EQ(pending()->fire_time, "03/06/2026 11:00:00");
}

TEST_F(ReminderTest, AFailedPictureStillRemindsAndALateOneAfterCancellingSendsNothing) {
  picturesServed = false;
  startGame("unix:path=/nonexistent");
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(3);
  ASSERT_TRUE(pending());
  // A 404 costs only the picture: the reminder is stored with an empty path and the answer's body
  // is not kept as a file.
  EXPECT_EQ(pending()->image_path, "");
  EXPECT_FALSE(data.exists("lens.jpg"));

  // A download still running when the bonus is collected must not bring
  // the cancelled reminder back.
  transport.respond = nullptr;
  // The 404 left no lens.jpg to reuse. Without a responder the new call stays open, so the test
  // decides that it ends after the cancel.
  ActionsContainer::onScheduleDailyNotification.raise(false);
  ActionsContainer::onCancelScheduleNotification.raise();
  ASSERT_FALSE(transport.calls.empty());
  // The last call is the one left open; the earlier one has already had its 404.
  testing::answer(*transport.calls.back(), 200, "late picture");
  frames(3);
  EXPECT_FALSE(pending());
}

// Adds a private session bus and a service that records what reaches it, so nothing appears on the
// desktop of whoever runs the tests.
class ReminderDeliveryTest : public ReminderTest {
 protected:
  void SetUp() override {
    ReminderTest::SetUp();
    // A skip returns from here and passes over the test body, but TearDown still runs, with
    // service null; resetting a null pointer does nothing.
    if (bus.address().empty()) GTEST_SKIP() << "no private bus: " << bus.error();
    service = std::make_unique<testing::RecordingNotificationService>(bus.address());
    ASSERT_TRUE(service->isReady());
  }
  void TearDown() override {
    service.reset();
    ReminderTest::TearDown();
  }
  // Declared before service, so the bus is still there when the service is destroyed.
  testing::PrivateSessionBus bus;
  std::unique_ptr<testing::RecordingNotificationService> service;
};

TEST_F(ReminderDeliveryTest, ADueReminderIsShownAtTheNextStartOnceWithTitleBodyAndPicture) {
  startGame(bus.address());
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(3);
  ASSERT_TRUE(pending());

  // Closed before 11:00 and opened again at 10:30: not due yet.
  clock.set(at(2026, 3, 5, 10, 30));
  startGame(bus.address());
  // The stored reminder checked next matters as much as the silence: a start before the hour must
  // not use it up.
  EXPECT_TRUE(service->received().empty());
  ASSERT_TRUE(pending());

  clock.set(at(2026, 3, 5, 11, 0, 5));
  startGame(bus.address());
  auto shown = service->waitFor(1, kWatchdog);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].appName, "Verbora");
  EXPECT_EQ(shown[0].title, "Today's Reward: +3 Lens");
  EXPECT_EQ(shown[0].body, "Don't miss! Click here to Claim!");
  EXPECT_EQ(shown[0].hints["image-path"], (data.root() / "lens.jpg").string());
  EXPECT_EQ(shown[0].hints["category"], "daily_bonus_channel");
  EXPECT_FALSE(pending());

  // Showing the reminder removed it from the store, so one more start must send nothing;
  // waitFor(2) then gives back just the first.
  startGame(bus.address());
  EXPECT_EQ(service->waitFor(2, std::chrono::milliseconds(200)).size(), 1u);
}

TEST_F(ReminderDeliveryTest, ScheduledAtExactlyElevenTheReminderIsShownAtOnce) {
  // 11:00:00 sharp still counts as today, so the reminder is due the moment it is scheduled and
  // goes out in the running game, without a restart.
  clock.set(at(2026, 3, 5, 11, 0, 0));
  // Stored index 2 leads to compass.jpg in slot 3, a different path from the lens of the other
  // tests.
  prefs.setInt(notifications::kDailyBonusIndex, 2);
  prefs.setString(notifications::kScheduleNotificationRewards, "+1 Compass");
  startGame(bus.address());
  ActionsContainer::onScheduleDailyNotification.raise(false);
  frames(3);
  auto shown = service->waitFor(1, kWatchdog);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Today's Reward: +1 Compass");
  EXPECT_EQ(shown[0].hints["image-path"], (data.root() / "compass.jpg").string());
  EXPECT_FALSE(pending());
}

TEST_F(ReminderDeliveryTest, TheNotifyProgramShowsTheDueReminderWithTheGameClosed) {
  // Written straight to the store, with no engine started. The program is a separate process that
  // the virtual clock doesn't reach, so the time has to be past by the real clock.
  notifications::PendingReminder reminder{
      "01/01/2020 11:00:00", "Today's Reward: +3 Lens", "Don't miss! Click here to Claim!",
      (data.root() / "lens.jpg").string(), "daily_bonus_channel"};
  ASSERT_TRUE(notifications::saveReminder(data, reminder));
  const char* savedBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because setenv may invalidate the text getenv returned; afterwards savedBus only tells
  // whether the variable was set.
  std::string restoreBus = savedBus ? savedBus : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  ::setenv("VERBORA_DATA_DIR", data.root().c_str(), 1);
  const std::string program = std::string(VERBORA_BIN_DIR) + "/verbora";
  const auto log = folder.path() / "notify.log";
  int first = testsupport::runProgram({program, "notify"}, 30, log);
  int second = testsupport::runProgram({program, "notify"}, 30, log);
  ::unsetenv("VERBORA_DATA_DIR");
  // Restored before the assertions, since a failed ASSERT returns at once. A variable that was
  // unset is unset again and not left empty.
  if (savedBus)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", restoreBus.c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);  // nothing pending any more
  auto shown = service->waitFor(1, kWatchdog);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Today's Reward: +3 Lens");
  EXPECT_EQ(shown[0].hints["image-path"], reminder.image_path);
  EXPECT_EQ(service->waitFor(2, std::chrono::milliseconds(200)).size(), 1u);
  EXPECT_FALSE(pending());
}

}  // namespace
}  // namespace verbora
