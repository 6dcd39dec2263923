#include "engine/io/Clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace verbora::io {
namespace {

Clock* installed = nullptr;

}  // namespace

Clock& Clock::instance() {
  if (installed) return *installed;
  static SystemClock* system = new SystemClock();
  return *system;
}

void Clock::setInstance(Clock* clock) { installed = clock; }

DateTime SystemClock::now() const {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return DateTime::fromEpochSeconds(seconds);
  // A leap second (tm_sec 60) reads as the last second of its minute.
  auto moment =
      DateTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
  return moment ? *moment : DateTime::fromEpochSeconds(seconds);
}

std::int64_t SystemClock::unixSeconds() const {
  return static_cast<std::int64_t>(std::time(nullptr));
}

void VirtualClock::advance(double seconds) {
  double total = m_fraction + seconds;
  // Sums of frame times such as 60 x 1/60 land a hair below the whole
  // second; that must still count as the second.
  double whole = std::floor(total + 1e-9);
  m_fraction = std::max(0.0, total - whole);
  m_now = m_now.addSeconds(static_cast<std::int64_t>(whole));
}

}  // namespace verbora::io
