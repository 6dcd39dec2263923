#include "engine/io/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace verbora::io {
namespace {

std::atomic<bool> debugLogging{false};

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
          line += kHex[c >> 4];
          line += kHex[c & 15];
        } else {
          line += static_cast<char>(c);
        }
    }
  }
  line += '"';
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
  if (level == LogLevel::Debug && !isDebugLogging()) return;
  std::string line = formatLogLine(level, component, message, fields);
  std::lock_guard lock(logMutex());
  if (logSink()) {
    logSink()(line);
    return;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void setDebugLogging(bool enabled) { debugLogging.store(enabled, std::memory_order_relaxed); }

bool isDebugLogging() { return debugLogging.load(std::memory_order_relaxed); }

void setLogSink(std::function<void(std::string_view line)> sink) {
  std::lock_guard lock(logMutex());
  logSink() = std::move(sink);
}

}  // namespace verbora::io
