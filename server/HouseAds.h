#pragma once
// House-ad creatives for the game's house-ad adapter: one small JSON record
// per ad-unit id (title, text, colours, picture, how long it shows).
//
// Built once at start from a file of creatives by unit id, or from built-in
// creatives for the four configured units; picture paths relative to the
// content folder become absolute under the public address. Immutable
// afterwards; any thread may read.

#include <map>
#include <string>

namespace verbora::server {

struct Settings;

class HouseAds {
 public:
  // Throws std::runtime_error when `settings.houseAdsFile` is set but unreadable,
  // or a creative's `duration_seconds` is not a whole number from 0 to 3600.
  HouseAds(const Settings& settings, const std::string& publicUrl);

  // The creative of `unitId` as JSON text, or nullptr for an unknown unit;
  // valid for the object's lifetime.
  const std::string* creative(const std::string& unitId) const;
  // Every creative, keyed by unit id.
  const std::string& all() const { return m_all; }

 private:
  std::map<std::string, std::string, std::less<>> m_creatives;
  std::string m_all;
};

}  // namespace verbora::server
