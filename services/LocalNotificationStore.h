#pragma once
// The one pending reminder, kept in the data folder as "reminder.json" so
// that whoever shows it — the per-user timer's `verbora notify` while the
// game is closed, or the game at its next start — finds the same title,
// text, picture and fire time. Written atomically (DataFolder), so a crash
// leaves the old reminder or the new one, never half of one.
//
// Main thread of whichever program uses it.

#include "engine/io/DataFolder.h"
#include "engine/io/DateTime.h"
#include "engine/io/JsonRecord.h"
#include "services/DesktopNotifier.h"

#include <optional>
#include <string>

namespace verbora::notifications {

struct PendingReminder {
  std::string fire_time;  // local time, io::formatRegional
  std::string title;
  std::string body;
  std::string image_path;  // a picture in the data folder, or ""
  std::string channel;     // the notification channel's id
};
VERBORA_RECORD(PendingReminder, fire_time, title, body, image_path, channel)

inline constexpr std::string_view kReminderFile = "reminder.json";

// The stored reminder; nothing when there is none or it does not read.
std::optional<PendingReminder> loadReminder(const io::DataFolder& folder);
bool saveReminder(const io::DataFolder& folder, const PendingReminder& reminder);
bool removeReminder(const io::DataFolder& folder);

// The desktop notification a reminder shows.
DesktopNotification toNotification(const PendingReminder& reminder);

enum class Delivery { shown, notDue, none, failed };

// Shows the stored reminder when its fire time has come by `now` and then
// removes it, so it is shown once; a reminder that could not be shown stays
// for the next try. `verbora notify` and the game's start both use this.
Delivery deliverDueReminder(const io::DataFolder& folder, io::DateTime now,
                            const DesktopNotifier& notifier, std::string* error = nullptr);

// `verbora notify`: deliverDueReminder on the game's data folder, the local
// clock and the session bus; prints what happened. Exit code 0, or 1 when a
// due reminder could not be shown.
int runNotifyCommand();

}  // namespace verbora::notifications
