/*
 * Forwards each vibration request to the one installed device, held in a file-wide pointer that
 * setDevice replaces without deleting the old one, and drops requests while it is null.
 */
#include "services/Vibration.h"

namespace verbora {

namespace {
// Constant-initialised: no constructor runs before main.
VibrationDevice* g_device = nullptr;
}  // namespace

void Vibration::Vibrate() { Vibrate(kDefaultMilliseconds); }

void Vibration::Vibrate(std::int64_t milliseconds) {
  // A zero or negative duration never reaches the device.
  if (g_device && milliseconds > 0) g_device->vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
  if (g_device && !pattern.empty()) g_device->vibratePattern(pattern, repeat);
}

bool Vibration::HasVibrator() { return g_device != nullptr; }

void Vibration::Cancel() {
  if (g_device) g_device->cancel();
}

void Vibration::setDevice(VibrationDevice* device) { g_device = device; }

VibrationDevice* Vibration::device() { return g_device; }

}  // namespace verbora
