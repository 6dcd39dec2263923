/*
 * Loads crossword packs from a folder and numbers their levels, so that one number leads back to a
 * pack, category and position. loadCatalogue fills in only the level texts;
 * CreateCategoryLevelDatas must run afterwards, and again whenever those texts change, before
 * findLevelForNumber can find a level. The search relies on the unbroken numbering made there. A
 * malformed catalogue fails the load, while an unreadable level only leaves an empty entry.
 */
#include "crossword/Catalogue.h"

#include "core/LogManager.h"
#include "crossword/JsonRead.h"

#include <fstream>
#include <sstream>

namespace verbora::Tessarel {

void CreateCategoryLevelDatas(std::vector<PackInfo>& packInfos) {
  // This count runs through all packs, while packNumber restarts in each. After a first pack with
  // 2 and 3 levels, the next pack opens with game number 6 and pack number 1.
  int gameNumber = 1;
  for (std::size_t i = 0; i < packInfos.size(); ++i) {
    int packNumber = 1;
    auto& categories = packInfos[i].categoryInfos;
    for (std::size_t j = 0; j < categories.size(); ++j) {
      CategoryInfo& category = categories[j];
      // Clearing lets the build be repeated without doubling levels, but it invalidates pointers
      // to the earlier ones.
      category.LevelDatas.clear();
      for (const auto& entry : category.levelFiles) {
        if (!entry) {
          LogManager::show("Null level file in category: " + category.displayName);
          continue;
        }
        // Counts the levels built so far, not the file entries, so a missing entry leaves no hole:
        // of three entries with the middle one missing, the last gets index 1.
        const int k = static_cast<int>(category.LevelDatas.size());
        LevelData& level = category.LevelDatas.emplace_back(*entry);
        level.PackIndex = static_cast<int>(i);
        level.CategoryIndex = static_cast<int>(j);
        level.LevelIndex = k;
        level.GameLevelNumber = gameNumber++;
        level.PackLevelNumber = packNumber++;
        level.CategoryLevelNumber = k + 1;
      }
    }
  }
}

std::optional<LevelPosition> findLevelForNumber(const std::vector<PackInfo>& packInfos, int n) {
  for (std::size_t i = 0; i < packInfos.size(); ++i) {
    const auto& categories = packInfos[i].categoryInfos;
    for (std::size_t j = 0; j < categories.size(); ++j) {
      const auto& levels = categories[j].LevelDatas;
      // Empty categories must be skipped before back() is called. With categories numbered 1 to 2
      // and 3 to 5, n = 4 passes over the first and gives index 4 - 3 = 1 in the second.
      if (levels.empty() || levels.back().GameLevelNumber < n) continue;
      const int index = n - levels.front().GameLevelNumber;
      // Numbers within a category are consecutive, so only an n before the
      // catalogue's first level can land outside it.
      if (index < 0 || index >= static_cast<int>(levels.size())) return std::nullopt;
      return LevelPosition{static_cast<int>(i), static_cast<int>(j), index};
    }
  }
  return std::nullopt;
}

bool readTextFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file counts as read: copying no characters marks only the string stream as failed,
  // and its state is not checked.
  out = text.str();
  return !in.bad();
}

namespace {

// True when `relative` names a file inside the catalogue folder (no
// absolute path, no ".." step), so a catalogue cannot make the game read
// files elsewhere.
bool staysInside(const std::filesystem::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

bool loadCatalogue(const std::filesystem::path& folder, std::vector<PackInfo>& out,
                   std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  std::string text;
  if (!readTextFile(folder / "catalogue.json", text)) return fail("cannot read catalogue.json");
  io::Json json = io::Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return fail("catalogue.json is not a JSON object");
  auto packs = json.find("packInfos");
  if (packs == json.end() || !packs->is_array())
    return fail("catalogue.json has no packInfos list");
  // Cleared only once the list is known to exist, so a failed load leaves the caller's packs
  // untouched.
  out.clear();
  for (const io::Json& packNode : *packs) {
    PackInfo& pack = out.emplace_back();
    pack.packName = readText(packNode, "packName");
    ui::Color colour;
    // Parsing into a local keeps the pack's default white when the text is not a colour.
    if (ui::Color::parse(readText(packNode, "color"), colour)) pack.color = colour;
    pack.background = readText(packNode, "background");
    if (!packNode.is_object()) continue;
    auto categories = packNode.find("categoryInfos");
    if (categories == packNode.end() || !categories->is_array()) continue;
    for (const io::Json& categoryNode : *categories) {
      CategoryInfo& category = pack.categoryInfos.emplace_back();
      category.displayName = readText(categoryNode, "displayName");
      category.coinsAwarded = readInt(categoryNode, "coinsAwarded");
      if (!categoryNode.is_object()) continue;
      auto files = categoryNode.find("levelFiles");
      if (files == categoryNode.end() || !files->is_array()) continue;
      for (const io::Json& file : *files) {
        std::string level;
        // An entry that is not a string becomes an empty path, which staysInside refuses, so it
        // ends up as a missing level.
        std::filesystem::path relative = file.is_string() ? file.get<std::string>() : std::string();
        if (staysInside(relative) && readTextFile(folder / relative, level)) {
          category.levelFiles.emplace_back(std::move(level));
        } else {
          category.levelFiles.emplace_back(std::nullopt);
        }
      }
    }
  }
  return true;
}

}  // namespace verbora::Tessarel
