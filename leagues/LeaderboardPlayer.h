#pragma once
// LeaderboardPlayer: one row of a ranking (the home screen's ranking tab and
// the level-complete screen): name, avatar, points and the rank shown as a
// medal (1 to 3) or as a number (4 and above). The player's own row is
// tinted green and follows profile edits (name and avatar) while enabled.
//
// The node structure a row template must build (leaderboardRowTemplate() in
// LeaderboardSceneParts.h builds a plain one): the root carries this
// component and, optionally, a ui::Image tinted white or green; children
//   "Username"   ui::Label    "Points"   ui::Label    "RankIndex" ui::Label
//   "Profile"    ui::Image    "RankImg"  ui::Image (the medal)
// Handles set before awake are kept; missing parts are skipped.
//
// Owned by its node, which a LeaderboardManager or LevelComplete creates
// from a template (list rows) or the scene holds (podium rows). Main thread
// only.

#include "core/records/AccountRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/ui/Color.h"

#include <array>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class LeaderboardPlayer : public engine::Component {
 public:
  static constexpr const char* kUsernameName = "Username";
  static constexpr const char* kPointsName = "Points";
  static constexpr const char* kRankIndexName = "RankIndex";
  static constexpr const char* kProfileName = "Profile";
  static constexpr const char* kRankImageName = "RankImg";
  static constexpr ui::Color kOwnRowTint{0.55f, 0.89f, 0.45f, 1};  // a soft green
  static constexpr ui::Color kOtherRowTint{1, 1, 1, 1};

  // ---- Parts (bound from the children by name unless set) -----------------
  engine::ComponentHandle<ui::Label> username;
  engine::ComponentHandle<ui::Label> coinTxt;
  engine::ComponentHandle<ui::Label> rankIndex;
  engine::ComponentHandle<ui::Image> profileImg;
  engine::ComponentHandle<ui::Image> rankImg;
  engine::ComponentHandle<ui::Image> rowTint;
  // Medal pictures of ranks 1, 2 and 3 (scene-set names).
  std::string rank1 = "medal_gold";
  std::string rank2 = "medal_silver";
  std::string rank3 = "medal_bronze";

  // Shows the row for entry `index` (0-based) of a ranking.
  void onSetData(int index, const LeaderboardInfo& row);
  // Shows `rank`: a medal for 1 to 3, the number from 4, nothing at 0 or less.
  void onSetIndex(int rank);
  // The rank last shown (0 when none).
  int getCurrentRank() const { return m_rank; }
  // Sets the points text.
  void onUpdateCoin(const std::string& text);
  // The points text as shown.
  std::string pointsText() const;
  // True when the row shows the player's own entry.
  bool isPlayerRow() const { return m_isPlayer; }
  // The 1-based number of an avatar name ("avatar_3" -> 3), 0 when it has none.
  static int avatarNumber(const std::string& currentAvatar);

 protected:
  void awake() override;
  void onDisable() override;

 private:
  void bindParts();
  void showAvatar(int number, const std::string& fallbackPicture);
  void refreshFromProfile();

  int m_rank = 0;
  bool m_isPlayer = false;
  engine::Subscription m_profile;
};

// Fills a ranking from `rows`: entry i goes to podium row i for ranks 1 to 3,
// and from rank 4 on to a new row built from `rowTemplate` in `list` (named
// i + 1; a row without a LeaderboardPlayer gets one). A null `list` shows the
// podium only. Shared by the ranking tab and the level-complete ranking.
void fillRankRows(const std::vector<LeaderboardInfo>& rows,
                  const std::array<engine::ComponentHandle<LeaderboardPlayer>, 3>& podium,
                  engine::Node* list, const engine::Template& rowTemplate);

}  // namespace verbora
