#pragma once
// A private D-Bus session bus for the reminder tests: dbus-daemon started
// for the test, and a small notification service on it that owns
// org.freedesktop.Notifications and records every Notify call, so a test
// sees exactly what reached "the desktop". Nothing touches the user's own
// session bus.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace verbora::testing {

// dbus-daemon --session on a socket in a temporary folder, stopped with the object.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  // "unix:path=...", or empty when the daemon did not start (see error()).
  const std::string& address() const { return m_address; }
  const std::string& error() const { return m_error; }

 private:
  testsupport::TempFolder m_folder{"verbora-bus"};
  testsupport::ChildProcess m_daemon;
  std::string m_address, m_error;
};

struct RecordedNotification {
  std::string appName, title, body, icon;
  std::map<std::string, std::string> hints;  // text hints only (image-path, category)
};

// The recording org.freedesktop.Notifications service, served on its own thread.
class RecordingNotificationService {
 public:
  explicit RecordingNotificationService(const std::string& busAddress);
  ~RecordingNotificationService();
  // True once the service owns its name on the bus.
  bool isReady() const { return m_ready; }
  // Waits up to `timeout` until `count` notifications have arrived; all of them so far.
  std::vector<RecordedNotification> waitFor(std::size_t count, std::chrono::milliseconds timeout);
  std::vector<RecordedNotification> received();

  // Called by the bus thread.
  void record(RecordedNotification notification);

 private:
  void serve(std::string address);
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_ready{false};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_started = false;
  std::vector<RecordedNotification> m_received;
};

}  // namespace verbora::testing
