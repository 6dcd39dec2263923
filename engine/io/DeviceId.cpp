/*
 * Settles which id the process uses, trying the environment override, then the stored file, then a
 * newly generated id that it writes back. Each source must pass its own shape check, and a
 * rejected one is logged before the next is tried. deviceId() runs this choice once and keeps the
 * result.
 */
#include "engine/io/DeviceId.h"

#include "engine/io/Log.h"

#include <cstdlib>
#include <random>
#include <string_view>

namespace verbora::io {
namespace {

constexpr std::string_view kFileName = "device_id";

bool isStoredIdShape(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool isOverrideShape(std::string_view text) {
  if (text.empty() || text.size() > 128) return false;
  for (unsigned char c : text) {
    if (c <= ' ' || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace

std::string generateDeviceId() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string id;
  id.reserve(32);
  while (id.size() < 32) {
    unsigned value = source();
    // Each draw supplies eight hex digits, lowest four bits first, so four draws fill the 32
    // characters.
    for (int i = 0; i < 8 && id.size() < 32; ++i, value >>= 4) id += kHex[value & 15];
  }
  return id;
}

std::string loadDeviceId(const DataFolder& folder) {
  if (const char* override = std::getenv("VERBORA_DEVICE_ID"); override && *override) {
    if (isOverrideShape(override)) return override;
    logWarning("deviceid", "VERBORA_DEVICE_ID ignored: it must be 1-128 printable characters");
  }
  if (auto stored = folder.readText(kFileName)) {
    std::string_view text = *stored;
    // Trailing spaces and line ends are dropped before the check, which demands exactly 32
    // characters.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.remove_suffix(1);
    }
    if (isStoredIdShape(text)) return std::string(text);
    logWarning("deviceid", "stored device id is malformed; making a new one");
  }
  std::string id = generateDeviceId();
  std::string error;
  // A failed write still returns the new id, but the next run will not find it.
  if (!folder.writeText(kFileName, id, &error)) {
    logError("deviceid", "cannot store the device id; it lasts for this run only",
             {{"reason", error}});
  }
  return id;
}

const std::string& deviceId() {
  // The string is never deleted, so the reference holds even during static destruction.
  static const std::string* id = new std::string(loadDeviceId(DataFolder::instance()));
  return *id;
}

}  // namespace verbora::io
