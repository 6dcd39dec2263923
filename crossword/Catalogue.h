#pragma once
// The crossword catalogue: packs of categories of level texts, numbered
// across the whole catalogue, and the rule by which a bonus level picks its
// crossword from a drawn game-level number.
//
// The catalogue is configuration of the crossword panel: the controller owns
// its packInfos for the panel's life (level pointers into it stay valid as
// long as the list is not changed). loadCatalogue reads the shipped
// "catalogue.json" with the level files it names. Main thread only.

#include "crossword/LevelData.h"
#include "engine/ui/Color.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verbora::Tessarel {

struct CategoryInfo {
  std::string displayName;
  int coinsAwarded = 0;  // configuration only; no rule reads it
  // One level text per entry; std::nullopt is a missing entry (reported and
  // skipped when the catalogue is built).
  std::vector<std::optional<std::string>> levelFiles;
  // Built from levelFiles by CreateCategoryLevelDatas.
  std::vector<LevelData> LevelDatas;
};

struct PackInfo {
  std::string packName;
  ui::Color color = ui::Color::white();
  std::string background;  // picture key; configuration only
  std::vector<CategoryInfo> categoryInfos;
};

// Where a level sits in the catalogue.
struct LevelPosition {
  int pack = 0;
  int category = 0;
  int level = 0;
};

// Builds every category's LevelDatas from its levelFiles, numbering the
// levels (game, pack and category numbers). Missing entries are reported
// ("Null level file in category: <name>") and skipped; nothing is parsed.
void CreateCategoryLevelDatas(std::vector<PackInfo>& packInfos);

// The level a drawn game-level number opens: the first category whose last
// level's GameLevelNumber is >= n, at position n - (its first level's
// number). std::nullopt when n lies beyond the catalogue (or before it).
std::optional<LevelPosition> findLevelForNumber(const std::vector<PackInfo>& packInfos, int n);

// Reads "<folder>/catalogue.json" and the level files it lists (paths
// relative to the folder). A level file that cannot be read, or whose path
// leaves the folder, becomes a missing entry. Returns false with `error`
// set when the catalogue itself cannot be read or is malformed.
bool loadCatalogue(const std::filesystem::path& folder, std::vector<PackInfo>& out,
                   std::string* error);

// Reads a whole text file; false when it cannot be opened.
bool readTextFile(const std::filesystem::path& path, std::string& out);

}  // namespace verbora::Tessarel
