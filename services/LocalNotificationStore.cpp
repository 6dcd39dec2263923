/*
 * Keeps the single pending reminder as JSON and delivers it once it is due. deliverDueReminder()
 * loads it, compares its time, shows it and then removes it; runNotifyCommand() wraps that for the
 * command line and turns the outcome into a message and an exit code.
 */
#include "services/LocalNotificationStore.h"

#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"

#include <cstdio>

namespace verbora::notifications {

std::optional<PendingReminder> loadReminder(const io::DataFolder& folder) {
  auto text = folder.readText(kReminderFile);
  if (!text) return std::nullopt;
  PendingReminder reminder;
  // A reminder whose time does not parse is treated as absent, which is what lets
  // deliverDueReminder() dereference the parsed time without checking it.
  if (!io::fromJson(*text, reminder) || !io::parseRegional(reminder.fire_time)) return std::nullopt;
  return reminder;
}

bool saveReminder(const io::DataFolder& folder, const PendingReminder& reminder) {
  return folder.writeText(kReminderFile, io::toJson(reminder));
}

bool removeReminder(const io::DataFolder& folder) { return folder.remove(kReminderFile); }

DesktopNotification toNotification(const PendingReminder& reminder) {
  DesktopNotification notification;
  notification.title = reminder.title;
  notification.body = reminder.body;
  // The game ships no themed icon; the picture carries the reminder.
  notification.imagePath = reminder.image_path;
  notification.category = reminder.channel;
  return notification;
}

Delivery deliverDueReminder(const io::DataFolder& folder, io::DateTime now,
                            const DesktopNotifier& notifier, std::string* error) {
  auto reminder = loadReminder(folder);
  if (!reminder) return Delivery::none;
  // Due from the exact second on: a reminder for 11:00:00 is shown at 11:00:00, not at 10:59:59.
  if (now < *io::parseRegional(reminder->fire_time)) return Delivery::notDue;
  if (!notifier.show(toNotification(*reminder), error)) return Delivery::failed;
  // Removed only after a successful showing, so a failure above leaves it for another try.
  removeReminder(folder);
  return Delivery::shown;
}

int runNotifyCommand() {
  std::string error;
  switch (deliverDueReminder(io::DataFolder::instance(), io::Clock::instance().now(),
                             DesktopNotifier(), &error)) {
    case Delivery::shown:
      std::puts("verbora notify: reminder shown");
      return 0;
    case Delivery::notDue:
      std::puts("verbora notify: the reminder is not due yet");
      return 0;
    case Delivery::none:
      std::puts("verbora notify: no reminder is pending");
      return 0;
    case Delivery::failed:
      std::fprintf(stderr, "verbora notify: %s\n", error.c_str());
      return 1;
  }
  // The cases above cover each Delivery value; this return serves a value outside the enumeration.
  return 1;
}

}  // namespace verbora::notifications
