/*
 * Turns requests for a daily reminder into a desktop notification shown at once or a stored
 * reminder with a timer. Requests arrive through the events subscribed in onEnable().
 * ScheduleDailyNotification() clears the earlier reminder, sets nextNotificationTime and calls
 * onShowNotification(), which picks the picture and reaches send() directly or by way of the
 * downloadThenSend() coroutine. The fire time travels in the member rather than as an argument, so
 * it has to be set before onShowNotification() runs. m_generation ties a running download to the
 * request that started it.
 */
#include "services/LocalNotificationManager.h"

#include "backend/WebTransport.h"
#include "core/ActionsContainer.h"
#include "core/LogManager.h"
#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"
#include "services/LocalNotificationSchedule.h"
#include "services/LocalNotificationStore.h"

#include <chrono>
#include <span>

namespace verbora {
namespace {

LocalNotificationManager* g_instance = nullptr;
constexpr auto kPictureTimeout = std::chrono::seconds(20);
// 8,388,608 bytes; a picture of exactly this size is still accepted, one byte more is dropped and
// the reminder goes out without it.
constexpr std::size_t kMaxPictureBytes = 8u * 1024u * 1024u;

void debug(const std::string& line) { LogManager::show(line); }

}  // namespace

LocalNotificationManager* LocalNotificationManager::Instance() { return g_instance; }

LocalNotificationManager::LocalNotificationManager(io::Prefs& prefs, io::DataFolder folder,
                                                   notifications::DesktopNotifier notifier,
                                                   std::optional<notifications::TimerOptions> timer)
    : m_prefs(prefs), m_folder(std::move(folder)), m_notifier(std::move(notifier)) {
  // With no options m_timer stays empty, which hasUserTimer() reports as no timer and
  // onStopScheduleNotification() skips.
  if (timer) m_timer.emplace(std::move(*timer));
  bonus.isMyBonusReady = [] { return false; };
  // Reads the setting at each call, so a changed index is picked up by the next reminder. A stored
  // 3 stays 3 and leads to coins.jpg; a stored 5 wraps to 0 and leads to lens.jpg.
  bonus.getNextDayBonusIndex = [this] {
    return notifications::nextDayBonusIndex(m_prefs.getInt(notifications::kDailyBonusIndex, 0));
  };
}

void LocalNotificationManager::awake() {
  if (!g_instance) g_instance = this;
}

void LocalNotificationManager::onDestroy() {
  // A later manager that never became the instance must not clear the pointer to the first one.
  if (g_instance == this) g_instance = nullptr;
}

// The first call may block while systemctl is asked; the timer remembers the answer after that.
bool LocalNotificationManager::hasUserTimer() { return m_timer && m_timer->isAvailable(); }

void LocalNotificationManager::start() {
  // The desktop has no channels; the channel's id travels with each
  // notification as its category.
  debug("Notification channel registered: " + channelID);
  // Without a timer service a reminder that came due while the game was
  // closed is shown now, at the next start.
  if (hasUserTimer()) return;
  std::string error;
  // Only a failed showing is logged: having no reminder, or one that is not due yet, is an
  // ordinary start. After a failure the reminder stays stored.
  if (notifications::deliverDueReminder(m_folder, io::Clock::instance().now(), m_notifier,
                                        &error) == notifications::Delivery::failed) {
    debug("notification could not be shown: " + error);
  }
}

void LocalNotificationManager::onEnable() {
  m_scheduleSubscription = ActionsContainer::onScheduleDailyNotification.subscribe(
      [this](bool installDay) { ScheduleDailyNotification(installDay); });
  m_showSubscription = ActionsContainer::onShowLocalNotification.subscribe(
      [this](std::string title, std::string msg, bool large) {
        onShowNotification(std::move(title), std::move(msg), large);
      });
  m_cancelSubscription = ActionsContainer::onCancelScheduleNotification.subscribe(
      [this] { onStopScheduleNotification(); });
  m_serverSubscription =
      ActionsContainer::OnRemoteConfigInitialized.subscribe([this](std::string base) {
        // Without a server name there is nothing to build on; the empty addresses stay empty, and
        // onShowNotification() then sends without a picture unless the file is already in the data
        // folder.
        if (base.empty()) return;
        if (base.back() != '/') base += '/';
        // In rewardImg's order: Bullseye, Lens, Coins, Compass.
        static constexpr const char* kPictures[] = {"reward_bullseye.png", "reward_lens.png",
                                                    "reward_coins.png", "reward_compass.png"};
        // kPictures needs one entry for each slot of rewardImg, as the loop is bounded by the
        // latter. Slots that already hold an address are left alone, so scene settings win and a
        // repeated event changes nothing.
        for (std::size_t i = 0; i < rewardImg.size(); ++i) {
          if (rewardImg[i].empty()) rewardImg[i] = base + "images/" + kPictures[i];
        }
      });
}

void LocalNotificationManager::onDisable() {
  m_scheduleSubscription.reset();
  m_showSubscription.reset();
  m_cancelSubscription.reset();
  m_serverSubscription.reset();
}

void LocalNotificationManager::ScheduleDailyNotification(bool isInstallDay) {
  if (bonus.isMyBonusReady && bonus.isMyBonusReady())
    return;  // the earlier schedule, if any, stays
  // Clearing comes before the new reminder is built: send() stores nothing when it shows a
  // reminder at once, so an older stored one would otherwise survive beside it. It also makes a
  // download still running for the earlier request end without sending.
  onStopScheduleNotification();
  const io::DateTime now = io::Clock::instance().now();
  const std::string stored = m_prefs.getString(notifications::kLastDailyRewardBonusCollectedDate,
                                               notifications::kNeverCollected);
  debug("Notification Scheduled: " + io::formatRegional(now));
  debug("Next NotificationTime..0: " +
        io::formatRegional(now.date().addHours(notifications::kReminderHour)));
  // With today's bonus uncollected and no install day, 09:30 gives today at 11:00 and 11:00:01
  // gives tomorrow at 11:00. Exactly 11:00:00 gives today, which send() then treats as due.
  nextNotificationTime = notifications::nextNotificationTime(
      now, isInstallDay, notifications::parseCollectedDate(stored));
  debug("Next NotificationTime..1: " + io::formatRegional(nextNotificationTime));
  onShowNotification(
      "Today's Reward: " + m_prefs.getString(notifications::kScheduleNotificationRewards, ""),
      "Don't miss! Click here to Claim!", true);
}

void LocalNotificationManager::onShowNotification(std::string title, std::string msg,
                                                  bool /*isLargeIcon*/) {
  // The large and small icons of a phone have no desktop counterpart; the
  // reminder's picture is what the desktop shows.
  const int generation = ++m_generation;
  // An unset callback counts as index 0, since calling an empty std::function would throw.
  const notifications::ReminderPicture picture =
      notifications::reminderPicture(bonus.getNextDayBonusIndex ? bonus.getNextDayBonusIndex() : 0);
  // reminderPicture() returns address indexes from 0 to 3 for whatever number it gets, so the
  // four-entry array is never overrun. Index 4, for example, gives bullseye.jpg and address 0.
  const std::string address = rewardImg[static_cast<std::size_t>(picture.addressIndex)];
  fullImgPath = (m_folder.root() / picture.fileName).string();
  downloadImgPath = address;
  // The file name alone decides whether a download is needed; a new address for the same gift does
  // not replace a picture already in the folder.
  if (m_folder.exists(picture.fileName)) {
    send(title, msg, fullImgPath);
    return;
  }
  if (address.empty()) {
    send(title, msg, "");
    return;
  }
  // The task goes on after this function has returned, so it takes its own strings, including a
  // copy of the file name, and the generation it belongs to.
  startTask(downloadThenSend(std::move(title), std::move(msg), std::string(picture.fileName),
                             address, generation));
}

// Parameters are taken by value because they live in the coroutine's frame across the awaits;
// references to the caller's strings would dangle.
engine::Task LocalNotificationManager::downloadThenSend(std::string title, std::string msg,
                                                        std::string fileName, std::string address,
                                                        int generation) {
  auto call = sendGet(WebTransport::instance(), address);
  co_await *call;
  if (generation != m_generation) co_return;  // cancelled or asked again meanwhile
  std::string imagePath;
  if (call->result == io::WebResult::Success && !call->text.empty() &&
      call->text.size() <= kMaxPictureBytes) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(call->text.data());
    std::string error;
    if (m_folder.writeBytes(fileName, std::span<const std::uint8_t>(bytes, call->text.size()),
                            &error)) {
      // fullImgPath still belongs to this request: a newer one would have changed m_generation,
      // and nothing suspends between that check and this line.
      debug("notification img saved at: " + fullImgPath);
      imagePath = fullImgPath;
    } else {
      debug("notification img fail to save: " + error);
    }
  } else {
    debug("notification img fail to download: " +
          (call->error.empty() ? "empty picture" : call->error));
  }
  // This is another suspension during which a cancellation or a newer request can run, hence the
  // second generation check after it.
  co_await engine::endOfFrame();
  if (generation != m_generation) co_return;
  // A reminder without its picture still reminds; losing the whole reminder
  // to a failed picture download would be the worse failure.
  send(title, msg, imagePath);
}

void LocalNotificationManager::send(const std::string& title, const std::string& msg,
                                    const std::string& imagePath) {
  // The time is stored as text in the form loadReminder() parses back; a text it could not parse
  // would make the whole reminder unreadable.
  notifications::PendingReminder reminder{io::formatRegional(nextNotificationTime), title, msg,
                                          imagePath, channelID};
  const io::DateTime now = io::Clock::instance().now();
  // A time equal to now counts as due, matching the 11:00:00 case of nextNotificationTime(). After
  // a successful showing nothing is stored and no timer is set.
  if (nextNotificationTime <= now) {
    std::string error;
    if (!m_notifier.show(notifications::toNotification(reminder), &error)) {
      // Kept, so the next start shows it.
      notifications::saveReminder(m_folder, reminder);
      debug("notification could not be shown: " + error);
    }
    return;
  }
  // Stored before the timer is set, because the timer's program reads the reminder from the data
  // folder. If storing fails, no timer is started, as it would find nothing new to show.
  if (!notifications::saveReminder(m_folder, reminder)) {
    debug("notification could not be stored");
    return;
  }
  if (hasUserTimer() && !m_timer->schedule(nextNotificationTime)) {
    debug("the reminder timer could not be set; the reminder shows at the next start");
  }
}

void LocalNotificationManager::onStopScheduleNotification() {
  debug("onStopScheduleNotification");
  // Removing the file cannot stop a download in progress; the new generation does, as
  // downloadThenSend() compares it after each await.
  ++m_generation;
  notifications::removeReminder(m_folder);
  if (m_timer) m_timer->cancel();
}

}  // namespace verbora
