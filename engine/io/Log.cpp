/*
 * Builds one text line from a level, a component, a message and fields, and hands it to the
 * installed sink or to stderr. log() asks isWritten() first, so a suppressed line is never
 * formatted. The text is put together before the lock is taken; the mutex then covers looking up
 * the sink, calling it, or writing to stderr. The on/off switches are separate atomics, so they
 * can change from another thread without that lock.
 */
#include "engine/io/Log.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace verbora::io {
namespace {

// Relaxed loads and stores are enough for these flags: no other data is published through them,
// and a thread that sees a change late only writes or drops a few lines more.
std::atomic<bool> debugLogging{false};
std::atomic<bool> infoLogging{true};
std::atomic<bool> timestamps{false};

// Built on first use, so logging from another file's static initialiser still finds a constructed
// mutex.
std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(std::string_view)>& logSink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warn";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

// An empty value is quoted so that it shows as `key=""`. The loop reads unsigned chars because
// UTF-8 bytes from 0x80 up would be negative as signed ones and count as control characters.
bool needsQuotes(std::string_view value) {
  if (value.empty()) return true;
  for (unsigned char c : value) {
    if (c <= ' ' || c == '"' || c == '=' || c == '\\' || c == 0x7f) return true;
  }
  return false;
}

void appendValueTo(std::string& line, std::string_view value) {
  if (!needsQuotes(value)) {
    line += value;
    return;
  }
  line += '"';
  for (unsigned char c : value) {
    switch (c) {
      case '"':
        line += "\\\"";
        break;
      case '\\':
        line += "\\\\";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\t':
        line += "\\t";
        break;
      default:
        if (c < ' ' || c == 0x7f) {
          static const char kHex[] = "0123456789abcdef";
          line += "\\x";
          // The high half of the byte comes first: 0x1b gives 1 and 11, written as `\x1b`.
          line += kHex[c >> 4];
          line += kHex[c & 15];
        } else {
          line += static_cast<char>(c);
        }
    }
  }
  line += '"';
}

void appendTimestamp(std::string& line) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "time=%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ",
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec, static_cast<int>(millis));
  line += stamp;
}

bool isWritten(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return debugLogging.load(std::memory_order_relaxed);
    case LogLevel::Info:
      return infoLogging.load(std::memory_order_relaxed);
    case LogLevel::Warning:
    case LogLevel::Error:
      return true;
  }
  return true;
}

}  // namespace

void appendLogValue(std::string& line, std::string_view value) { appendValueTo(line, value); }

std::string formatLogLine(LogLevel level, std::string_view component, std::string_view message,
                          std::initializer_list<LogField> fields) {
  std::string line = "level=";
  line += levelName(level);
  line += " component=";
  appendValueTo(line, component);
  line += " msg=";
  appendValueTo(line, message);
  // Only values are quoted. A key goes in as it is, so it must be a plain word for the line to
  // split back into pairs.
  for (const LogField& field : fields) {
    line += ' ';
    line += field.key;
    line += '=';
    appendValueTo(line, field.value);
  }
  return line;
}

void log(LogLevel level, std::string_view component, std::string_view message,
         std::initializer_list<LogField> fields) {
  if (!isWritten(level)) return;
  std::string line;
  if (timestamps.load(std::memory_order_relaxed)) appendTimestamp(line);
  line += formatLogLine(level, component, message, fields);
  std::lock_guard lock(logMutex());
  if (logSink()) {
    logSink()(line);
    return;
  }
  line += '\n';
  // One write(2) per line keeps lines whole even when several processes
  // share one stderr (the servers under a supervisor, the test harness).
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

void setDebugLogging(bool enabled) { debugLogging.store(enabled, std::memory_order_relaxed); }

void setInfoLogging(bool enabled) { infoLogging.store(enabled, std::memory_order_relaxed); }

void setLogTimestamps(bool enabled) { timestamps.store(enabled, std::memory_order_relaxed); }

bool isDebugLogging() { return debugLogging.load(std::memory_order_relaxed); }

void setLogSink(std::function<void(std::string_view line)> sink) {
  // The swap waits for a line in progress, so the old sink is not called again once this returns.
  std::lock_guard lock(logMutex());
  logSink() = std::move(sink);
}

}  // namespace verbora::io
