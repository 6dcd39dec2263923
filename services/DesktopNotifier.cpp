/*
 * Sends one desktop notification in a single blocking run: connect, build the message field by
 * field, call, wait for the reply. The sd-bus result r is carried through the steps; a negative
 * value skips those after it until a check turns it into false with a text. Bus and Message own
 * the raw sd-bus objects, so the early returns release them too.
 */
#include "services/DesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <memory>

namespace verbora::notifications {
namespace {

// Flushes first, so messages still queued are written out before the connection closes.
struct BusDeleter {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageDeleter {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

// Takes an errno value in either sign, since sd-bus returns it negated: -2 and 2 give the same
// text.
bool fail(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code < 0 ? -code : code);
  return false;
}

// Appends one {sv} entry to an a{sv} array the caller has open. The type must be a single basic
// character, because only type[0] reaches the append; value is then the char pointer itself for
// "s" but a pointer to the number for "y".
int appendHint(sd_bus_message* message, const char* key, const char* type, const void* value) {
  int r = sd_bus_message_open_container(message, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append_basic(message, 's', key);
  if (r >= 0) r = sd_bus_message_open_container(message, 'v', type);
  if (r >= 0) r = sd_bus_message_append_basic(message, type[0], value);
  if (r >= 0) r = sd_bus_message_close_container(message);
  if (r >= 0) r = sd_bus_message_close_container(message);
  return r;
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string busAddress, std::chrono::milliseconds timeout)
    : m_address(std::move(busAddress)), m_timeout(timeout) {}

bool DesktopNotifier::show(const DesktopNotification& notification, std::string* error) const {
  sd_bus* raw = nullptr;
  int r = 0;
  if (m_address.empty()) {
    r = sd_bus_open_user(&raw);
  } else {
    r = sd_bus_new(&raw);
    if (r >= 0) r = sd_bus_set_address(raw, m_address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(raw, 1);
    if (r >= 0) r = sd_bus_start(raw);
  }
  // Taken over before r is checked, because a failure after sd_bus_new leaves a live object that
  // must still be released.
  Bus bus(raw);
  if (r < 0) return fail(error, "no session bus", r);
  // sd-bus counts in microseconds: the default 5 s is 5000 ms and becomes 5000000.
  sd_bus_set_method_call_timeout(bus.get(), static_cast<uint64_t>(m_timeout.count()) * 1000);

  sd_bus_message* rawMessage = nullptr;
  r = sd_bus_message_new_method_call(bus.get(), &rawMessage, "org.freedesktop.Notifications",
                                     "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
  Message message(rawMessage);
  if (r < 0) return fail(error, "cannot build the Notify call", r);
  // Notify(app_name s, replaces_id u, app_icon s, summary s, body s,
  //        actions as, hints a{sv}, expire_timeout i) -> id u
  const uint32_t replaces = 0;
  r = sd_bus_message_append(message.get(), "susss", notification.appName.c_str(), replaces,
                            notification.iconName.c_str(), notification.title.c_str(),
                            notification.body.c_str());
  // The 0 is the element count: an empty actions array, still needed to keep the signature.
  if (r >= 0) r = sd_bus_message_append(message.get(), "as", 0);
  if (r >= 0) r = sd_bus_message_open_container(message.get(), 'a', "{sv}");
  if (r >= 0 && !notification.imagePath.empty())
    r = appendHint(message.get(), "image-path", "s", notification.imagePath.c_str());
  if (r >= 0 && !notification.category.empty())
    r = appendHint(message.get(), "category", "s", notification.category.c_str());
  const uint8_t urgency = notification.urgent ? 2 : 1;
  if (r >= 0) r = appendHint(message.get(), "urgency", "y", &urgency);
  if (r >= 0) r = sd_bus_message_close_container(message.get());
  const int32_t expire = -1;  // the service's default
  if (r >= 0) r = sd_bus_message_append(message.get(), "i", expire);
  if (r < 0) return fail(error, "cannot build the Notify call", r);

  sd_bus_error callError = SD_BUS_ERROR_NULL;
  sd_bus_message* rawReply = nullptr;
  r = sd_bus_call(bus.get(), message.get(), static_cast<uint64_t>(m_timeout.count()) * 1000,
                  &callError, &rawReply);
  Message reply(rawReply);
  if (r < 0) {
    if (error)
      *error = std::string("Notify failed: ") +
               (callError.message ? callError.message : std::strerror(-r));
    sd_bus_error_free(&callError);
    return false;
  }
  return true;
}

}  // namespace verbora::notifications
