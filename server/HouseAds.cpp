/*
 * Prepares the JSON text of each house ad in the constructor, so a lookup only reads a map. The
 * creatives come from the configured file or from four built-in ones, and both kinds pass through
 * the same loop, which checks the duration, completes the picture address and serialises. Bad
 * input throws, so no partly filled object comes into being.
 */
#include "server/HouseAds.h"

#include "engine/io/JsonRecord.h"
#include "server/ContentNumbers.h"
#include "server/ContentStore.h"
#include "server/Settings.h"

#include <fstream>
#include <stdexcept>

namespace verbora::server {
namespace {

// `kind` also selects the picture: "banner" gives images/house_banner.png. The path stays relative
// here because the constructor's loop completes it, as it does for creatives from a file.
io::Json builtInCreative(const std::string& unitId, const char* kind, const char* title,
                         const char* text, const char* background, int seconds) {
  io::Json creative = io::Json::object();
  creative["unit_id"] = unitId;
  creative["kind"] = kind;
  creative["title"] = title;
  creative["text"] = text;
  creative["background"] = background;
  creative["foreground"] = "#FFFFFF";
  creative["accent"] = "#FFC83D";
  creative["image"] = std::string("images/house_") + kind + ".png";
  creative["duration_seconds"] = seconds;
  return creative;
}

}  // namespace

HouseAds::HouseAds(const Settings& settings, const std::string& publicUrl) {
  io::Json creatives = io::Json::object();
  // A configured file replaces the built-in creatives altogether; units it leaves out are unknown.
  if (!settings.houseAdsFile.empty()) {
    std::ifstream file(settings.houseAdsFile);
    if (!file) throw std::runtime_error("cannot read house ads " + settings.houseAdsFile);
    try {
      creatives = io::Json::parse(file);
    } catch (const std::exception& error) {
      throw std::runtime_error("house ads " + settings.houseAdsFile +
                               " is not JSON: " + error.what());
    }
    if (!creatives.is_object())
      throw std::runtime_error("house ads must be an object keyed by unit id");
  } else {
    // The configured ids are the keys, so if two units share an id, the one assigned later
    // remains.
    creatives[settings.appOpenUnit] = builtInCreative(
        settings.appOpenUnit, "appopen", "Welcome back!", "A new puzzle is waiting.", "#3D5AFE", 5);
    creatives[settings.interstitialUnit] =
        builtInCreative(settings.interstitialUnit, "interstitial", "Daily challenge",
                        "Solve today's puzzle for a prize.", "#00897B", 5);
    creatives[settings.rewardedUnit] =
        builtInCreative(settings.rewardedUnit, "rewarded", "Thanks for playing!",
                        "Your reward is on its way.", "#8E24AA", 15);
    creatives[settings.bannerUnit] = builtInCreative(settings.bannerUnit, "banner", "Verbora",
                                                     "Play with friends online.", "#F4511E", 30);
  }
  // The loop works on references into `creatives`, so the corrections also reach m_all, which is
  // serialised after it.
  for (auto& [unitId, creative] : creatives.items()) {
    if (creative.is_object()) {
      // The game counts the creative down in whole seconds.
      if (auto seconds = creative.find("duration_seconds");
          seconds != creative.end() && !seconds->is_null()) {
        // An absent or null duration is left alone, while 4.9, "5" and 3601 stop the construction.
        if (auto problem =
                checkInteger(*seconds, "house ad " + unitId + " duration_seconds", 0, 3600)) {
          throw std::runtime_error(*problem);
        }
      }
      if (auto image = creative.find("image"); image != creative.end() && image->is_string()) {
        *image = absolutePictureUrl(image->get<std::string>(), publicUrl);
      }
      // The key wins over a different unit_id written inside the creative.
      creative["unit_id"] = unitId;
    }
    m_creatives.emplace(unitId, io::dumpJson(creative));
  }
  m_all = io::dumpJson(creatives);
}

const std::string* HouseAds::creative(const std::string& unitId) const {
  auto found = m_creatives.find(unitId);
  return found == m_creatives.end() ? nullptr : &found->second;
}

}  // namespace verbora::server
