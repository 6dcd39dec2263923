#pragma once
// The desktop adapter of the local notifications: one notification sent to
// the desktop's notification service, the org.freedesktop.Notifications
// interface on the user's session bus, through sd-bus.
//
// Each show() connects, calls Notify and disconnects, so a notifier keeps
// no connection between reminders (there is at most one a day) and works
// from the short-lived `verbora notify` program as well as from the game.
// Every call has a time-out. One thread at a time.

#include <chrono>
#include <string>

namespace verbora::notifications {

struct DesktopNotification {
  std::string appName = "Verbora";
  std::string title;
  std::string body;
  std::string iconName;   // a themed icon name, or ""
  std::string imagePath;  // a picture file shown large, or ""
  std::string category;   // the channel id, sent as the "category" hint
  bool urgent = false;    // "critical" urgency (stays until dismissed); else "normal"
};

class DesktopNotifier {
 public:
  // `busAddress`: a D-Bus address ("unix:path=..."); empty uses the user's
  // session bus ($DBUS_SESSION_BUS_ADDRESS, else the standard user bus).
  explicit DesktopNotifier(std::string busAddress = {},
                           std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Sends the notification; false, with the reason in *error, when there is
  // no bus, no notification service or the call failed.
  bool show(const DesktopNotification& notification, std::string* error = nullptr) const;

 private:
  std::string m_address;
  std::chrono::milliseconds m_timeout;
};

}  // namespace verbora::notifications
