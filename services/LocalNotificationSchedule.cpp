#include "services/LocalNotificationSchedule.h"

#include "engine/io/DateFormat.h"

namespace verbora::notifications {

io::DateTime nextNotificationTime(io::DateTime now, bool isInstallDay,
                                  std::optional<io::DateTime> lastCollected) {
  const io::DateTime today = now.date();
  const io::DateTime fire = today.addHours(kReminderHour);
  const bool collectedToday = lastCollected && lastCollected->date() == today;
  // Exactly 11:00:00 with today's bonus still waiting keeps today: the
  // reminder is due at once. Once today's bonus is collected a reminder
  // today has nothing to announce, at 11:00:00 as at any other time.
  if (now > fire || isInstallDay || collectedToday) return fire.addDays(1);
  return fire;
}

std::optional<io::DateTime> parseCollectedDate(std::string_view stored) {
  return io::parseRegional(stored);
}

std::string collectedDateText(io::DateTime day) { return io::formatRegional(day.date()); }

ReminderPicture reminderPicture(int index) {
  switch (index) {
    case 0:
    case 5:
      return {"lens.jpg", 1};
    case 1:
    case 4:
      return {"bullseye.jpg", 0};
    case 2:
      return {"compass.jpg", 3};
    default:
      return {"coins.jpg", 2};
  }
}

int nextDayBonusIndex(int stored) { return stored >= 5 ? 0 : stored; }

}  // namespace verbora::notifications
