/*
 * Chooses the font family behind each label key and reports families that are absent. Both entry
 * points list the installed families afresh through Pango and compare names without regard to
 * case.
 */
#include "app/theme/Fonts.h"

#include "engine/io/Log.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace verbora::theme {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters because tolower is undefined for negative values, which a plain char
           // can hold for non-ASCII bytes.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> installedFamilies() {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(pango_font_family_get_name(families[i]));
  // Only the array is ours to free; the family objects belong to the font map. The names were
  // copied out beforehand.
  g_free(families);
  return out;
}

bool isInstalled(const std::vector<std::string>& families, std::string_view name) {
  return std::any_of(families.begin(), families.end(),
                     [&](const std::string& f) { return sameName(f, name); });
}

}  // namespace

void registerFontKeys(gfx::SceneRenderer& renderer) {
  auto families = installedFamilies();
  // The fallback is taken without checking that it is installed itself.
  std::string display = isInstalled(families, kDisplayFont) ? kDisplayFont : kDisplayFallback;
  renderer.setFontFamily("ui", display);
  renderer.setFontFamily("display", display);
  renderer.setFontFamily("text", kTextFont);
  renderer.setFontFamily("emoji", kEmojiFont);
}

std::vector<std::string> missingFonts() {
  static std::set<std::string> reported;
  auto families = installedFamilies();
  std::vector<std::string> missing;
  for (const char* name : {kDisplayFont, kTextFont, kEmojiFont}) {
    if (isInstalled(families, name)) continue;
    missing.emplace_back(name);
    // The static set limits the warning to once per family in a run, while the returned list still
    // names every missing family on each call.
    if (reported.insert(name).second) {
      io::logWarning("theme", "font not installed, using the nearest match", {{"family", name}});
    }
  }
  return missing;
}

}  // namespace verbora::theme
