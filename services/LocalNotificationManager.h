#pragma once
// LocalNotificationManager keeps at most one reminder scheduled: the daily
// bonus reminder, due at 11:00 local time on the next day whose bonus has not
// been collected (LocalNotificationSchedule.h), titled with tomorrow's gift
// and showing a large picture of it that is downloaded once into the data
// folder.
//
// On the desktop a scheduled reminder is a PendingReminder in the data
// folder plus a per-user timer that runs `verbora notify` at its time, so it
// appears even when the game is closed; where there is no user timer service
// the reminder stays stored and the game shows it at its next start once it
// is due. A reminder due at once is shown at once. Showing goes to the
// desktop's notification service (DesktopNotifier).
//
// Listens to ActionsContainer::onScheduleDailyNotification,
// onShowLocalNotification and onCancelScheduleNotification while enabled.
// One per run, kept across scenes; the first one created is Instance()
// until it is destroyed. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/io/DataFolder.h"
#include "engine/io/DateTime.h"
#include "services/DesktopNotifier.h"
#include "services/LocalNotificationTimer.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace verbora {

namespace io {
class Prefs;
}

class LocalNotificationManager : public engine::Component {
 public:
  // The first manager created, or null.
  static LocalNotificationManager* Instance();

  // What the daily bonus tells the reminder. Its manager sets these; until
  // then the bonus reads as not ready and tomorrow's tile comes from the
  // stored "DailyBonusIndex".
  struct BonusState {
    std::function<bool()> isMyBonusReady;
    std::function<int()> getNextDayBonusIndex;
  };

  // `timer`: the per-user timer's options, or nothing for none (the
  // reminder is then shown at the next start).
  LocalNotificationManager(io::Prefs& prefs, io::DataFolder folder,
                           notifications::DesktopNotifier notifier,
                           std::optional<notifications::TimerOptions> timer);

  std::string channelID = "daily_bonus_channel";
  // Picture addresses by the reminder's picture index (a scene setting);
  // those left empty become the game server's pictures
  // (`<backend address>images/reward_<gift>.png`) once the remote
  // configuration names the server. An address still empty, or a picture
  // that does not download, sends the reminder without a picture.
  std::array<std::string, 4> rewardImg;
  io::DateTime nextNotificationTime;
  std::string fullImgPath;      // the picture in the data folder
  std::string downloadImgPath;  // where it is downloaded from
  BonusState bonus;

  // Works out the fire time and schedules the reminder (nothing while
  // today's bonus is ready to collect).
  void ScheduleDailyNotification(bool isInstallDay);
  // Builds the reminder with its picture (downloaded first when missing)
  // and schedules it for nextNotificationTime.
  void onShowNotification(std::string title, std::string msg, bool isLargeIcon);
  // Cancels the scheduled reminder: removes it and its timer.
  void onStopScheduleNotification();

  // True when the per-user timer service is there.
  bool hasUserTimer();

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  engine::Task downloadThenSend(std::string title, std::string msg, std::string fileName,
                                std::string address, int generation);
  void send(const std::string& title, const std::string& msg, const std::string& imagePath);

  io::Prefs& m_prefs;
  io::DataFolder m_folder;
  notifications::DesktopNotifier m_notifier;
  std::optional<notifications::LocalNotificationTimer> m_timer;
  engine::Subscription m_scheduleSubscription, m_showSubscription, m_cancelSubscription,
      m_serverSubscription;
  // Grows with every request and cancellation, so a picture that arrives
  // after a newer request or a cancellation sends nothing.
  int m_generation = 0;
};

}  // namespace verbora
