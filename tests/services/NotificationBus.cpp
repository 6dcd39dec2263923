/*
 * Starts a private dbus-daemon and serves a recording notification object on it. PrivateSessionBus
 * passes the daemon a socket path and takes the bus address from the daemon's first output line;
 * RecordingNotificationService connects to such an address from its own thread. There, onNotify
 * turns each Notify message into a RecordedNotification and hands it to record(), which wakes
 * waitFor() in the test's thread. The mutex guards the received list and the started flag, while
 * the stop and ready flags are atomics.
 */
#include "tests/services/NotificationBus.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace verbora::testing {
namespace {

int onNotify(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* service = static_cast<RecordingNotificationService*>(userdata);
  RecordedNotification got;
  const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  uint32_t replaces = 0;
  // These strings belong to the message, so they are copied into `got` before the handler returns.
  int r = sd_bus_message_read(message, "susss", &app, &replaces, &icon, &summary, &body);
  if (r < 0) return r;
  got.appName = app;
  got.icon = icon;
  got.title = summary;
  got.body = body;
  // Arguments are read strictly in order, so the actions must be stepped over to reach the hints.
  if ((r = sd_bus_message_skip(message, "as")) < 0) return r;
  if ((r = sd_bus_message_enter_container(message, 'a', "{sv}")) < 0) return r;
  // Positive means an entry was entered, zero the end of the array, negative an error, which is
  // checked after the loop.
  while ((r = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
    const char* key = nullptr;
    if ((r = sd_bus_message_read(message, "s", &key)) < 0) return r;
    const char* contents = nullptr;
    sd_bus_message_peek_type(message, nullptr, &contents);
    if (contents && std::strcmp(contents, "s") == 0) {
      const char* value = nullptr;
      if ((r = sd_bus_message_read(message, "v", "s", &value)) < 0) return r;
      got.hints[key] = value;
    } else {
      // A hint of another type must still be consumed, because a container can't be exited with
      // unread data in it.
      if ((r = sd_bus_message_skip(message, "v")) < 0) return r;
    }
    if ((r = sd_bus_message_exit_container(message)) < 0) return r;
  }
  if (r < 0) return r;
  sd_bus_message_exit_container(message);
  service->record(std::move(got));
  return sd_bus_reply_method_return(message, "u", 1u);
}

const sd_bus_vtable kNotificationsTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", onNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  const std::string socket = (m_folder.path() / "bus").string();
  if (!m_daemon.start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                       "--print-address=1", "--address=unix:path=" + socket},
                      testsupport::Redirect::pipe(), testsupport::Redirect::discard())) {
    m_error = m_daemon.error();
    return;
  }
  std::string line = m_daemon.readLine(std::chrono::seconds(10));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // A timeout gives an empty line and lands here too, leaving the address empty.
  if (line.rfind("unix:", 0) != 0) {
    m_error = "dbus-daemon printed no address: " + line;
    return;
  }
  m_address = line;
}

PrivateSessionBus::~PrivateSessionBus() { m_daemon.stop(std::chrono::seconds(5)); }

RecordingNotificationService::RecordingNotificationService(const std::string& busAddress) {
  m_thread = std::thread([this, busAddress] { serve(busAddress); });
  std::unique_lock lock(m_mutex);
  m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_started; });
}

RecordingNotificationService::~RecordingNotificationService() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

void RecordingNotificationService::serve(std::string address) {
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  bool ok =
      sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 &&
      sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
      sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications", kNotificationsTable, this) >= 0 &&
      sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) >= 0;
  // Set before m_started, so a constructor woken by that flag already sees the final result,
  // success or failure.
  m_ready = ok;
  {
    std::lock_guard lock(m_mutex);
    m_started = true;
  }
  m_changed.notify_all();
  while (ok && !m_stop) {
    // Zero means nothing was pending; after a positive result the loop processes again without
    // waiting.
    int r = sd_bus_process(bus, nullptr);
    if (r < 0) break;
    if (r == 0) sd_bus_wait(bus, 50 * 1000);  // wakes often enough to see m_stop
  }
  sd_bus_slot_unref(slot);
  sd_bus_flush_close_unref(bus);
}

void RecordingNotificationService::record(RecordedNotification notification) {
  {
    std::lock_guard lock(m_mutex);
    m_received.push_back(std::move(notification));
  }
  m_changed.notify_all();
}

std::vector<RecordedNotification> RecordingNotificationService::waitFor(
    std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  // On timeout the list may hold fewer than `count` entries.
  m_changed.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
  return m_received;
}

std::vector<RecordedNotification> RecordingNotificationService::received() {
  std::lock_guard lock(m_mutex);
  return m_received;
}

}  // namespace verbora::testing
