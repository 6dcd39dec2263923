#pragma once
// The device's vibrator, as the board reaches it: a class of class-wide
// operations in front of a replaceable device.
//
// The desktop build has no vibrator, so with no device installed every call
// does nothing and HasVibrator() is false. A platform layer that can vibrate
// (a phone build, or a test that records calls) installs a VibrationDevice;
// the installer owns it and removes it before it goes away. Main thread only.

#include <cstdint>
#include <vector>

namespace verbora {

// What a vibrator can do; implemented by the platform layer.
class VibrationDevice {
 public:
  virtual ~VibrationDevice() = default;
  // Vibrates for `milliseconds`.
  virtual void vibrate(std::int64_t milliseconds) = 0;
  // Vibrates a pattern of alternating pause/vibrate durations, repeating from
  // `repeat` (-1 = no repeat).
  virtual void vibratePattern(const std::vector<std::int64_t>& pattern, int repeat) = 0;
  // Stops a running vibration.
  virtual void cancel() = 0;
};

class Vibration {
 public:
  // The platform's default short buzz.
  static constexpr std::int64_t kDefaultMilliseconds = 400;

  // Vibrates with the platform's default duration.
  static void Vibrate();
  // Vibrates for `milliseconds`.
  static void Vibrate(std::int64_t milliseconds);
  // Vibrates a pattern, repeating from `repeat` (-1 = once).
  static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
  // True when a device is installed.
  static bool HasVibrator();
  // Stops a running vibration.
  static void Cancel();

  // Installs the device used from now on (null removes it); the caller keeps
  // ownership and must remove it before destroying it.
  static void setDevice(VibrationDevice* device);
  // The installed device, or null.
  static VibrationDevice* device();
};

}  // namespace verbora
