#pragma once
// Fixed values the game sends to its backend and the reward keys used by
// content and rewards. Everything here is a compile-time constant except the
// dictionary address, which is a setting.

#include <string>
#include <string_view>

namespace verbora {

struct StaticData {
  static constexpr std::string_view Game_ID = "ntoft_vb_1";
  static constexpr std::string_view cust_id = "nimbletoft";
  static constexpr std::string_view Game_title = "Verbora";

  static constexpr std::string_view coinsPower = "coins";
  static constexpr std::string_view bulleyePower = "bullseye";
  static constexpr std::string_view lensPower = "lens";
  static constexpr std::string_view compassPower = "compass";

  // The environment variable that overrides Dictionary_URL().
  static constexpr const char* kDictionaryUrlVariable = "VERBORA_DICTIONARY_URL";
  // Used when the variable is unset or empty: the dictionary look-up of a
  // verbora-server on its default loopback address.
  static constexpr std::string_view kDefaultDictionaryUrl = "http://127.0.0.1:8470/dictionary/";

  // Base address of the dictionary service; the looked-up word is appended
  // as it is. Read from the environment on each call.
  static std::string Dictionary_URL();
};

}  // namespace verbora
