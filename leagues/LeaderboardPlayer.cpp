/*
 * Binds a ranking row's labels and images and fills them from one entry. fillRankRows picks or
 * creates the row for each entry and calls onSetData, which activates the node, writes the texts
 * and pictures, and then decides whether the entry is the player's. Just that row subscribes to
 * profile updates, and refreshFromProfile then rewrites its name and avatar from DataController.
 */
#include "leagues/LeaderboardPlayer.h"

#include "core/ActionsContainer.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/io/Decimal.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace verbora {

namespace {

template <class T>
void bindChild(engine::Node& root, engine::ComponentHandle<T>& handle, const char* name) {
  // A handle that is already set wins over the lookup. If the child or its component is missing,
  // the handle stays empty, which is why every use of a part tests it first.
  if (handle) return;
  if (engine::Node* child = root.findChild(name)) {
    if (T* part = child->getComponent<T>()) handle = part->template handleAs<T>();
  }
}

std::string ownDeviceId() {
  BackendPort* backend = BackendPort::instance();
  return backend ? backend->deviceId() : std::string();
}

}  // namespace

// Reads what follows the first underscore, so "avatar_12" gives 12. A name without an underscore,
// or with a rest that does not parse, gives 0, which showAvatar treats as not in the list.
int LeaderboardPlayer::avatarNumber(const std::string& currentAvatar) {
  auto underscore = currentAvatar.find('_');
  if (underscore == std::string::npos) return 0;
  return io::tryParseDecimal(std::string_view(currentAvatar).substr(underscore + 1)).value_or(0);
}

void LeaderboardPlayer::awake() { bindParts(); }

void LeaderboardPlayer::bindParts() {
  bindChild(node(), username, kUsernameName);
  bindChild(node(), coinTxt, kPointsName);
  bindChild(node(), rankIndex, kRankIndexName);
  bindChild(node(), profileImg, kProfileName);
  bindChild(node(), rankImg, kRankImageName);
  if (!rowTint) {
    if (auto* image = node().getComponent<ui::Image>()) rowTint = image->handleAs<ui::Image>();
  }
}

void LeaderboardPlayer::onDisable() { m_profile.reset(); }

void LeaderboardPlayer::onSetData(int index, const LeaderboardInfo& row) {
  (void)index;
  // Comes first because podium rows are hidden between builds and isActiveAndEnabled below needs
  // an active node.
  node().setActive(true);
  if (username) username->setText(row.avatar_name);
  showAvatar(avatarNumber(row.current_avatar), row.current_avatar);
  onUpdateCoin(row.total_league_points);
  if (rowTint) rowTint->setColor(kOtherRowTint);
  m_isPlayer = false;
  // Podium rows are reused, so a card that showed the player before must stop following the
  // profile when it gets another entry.
  m_profile.reset();
  const std::string own = ownDeviceId();
  // The empty check keeps an entry without a device id from passing as the player's when there is
  // no backend.
  if (!own.empty() && row.device_id == own) {
    m_isPlayer = true;
    if (rowTint) rowTint->setColor(kOwnRowTint);
    // The row follows the profile screen's edits for as long as it is shown;
    // onDisable drops the subscription.
    if (isActiveAndEnabled()) {
      m_profile = ActionsContainer::onUpdateProfile.subscribe([this] { refreshFromProfile(); });
    }
  }
  // The number or medal comes from the entry's own rank field, while its slot on podium or list
  // comes from its position in the rows.
  onSetIndex(row.rank);
}

void LeaderboardPlayer::refreshFromProfile() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (username) username->setText(data->userName);
  showAvatar(data->currentFlag, "avatar_" + std::to_string(data->currentFlag));
}

void LeaderboardPlayer::showAvatar(int number, const std::string& fallbackPicture) {
  if (!profileImg) return;
  DataController* data = DataController::Instance();
  // Avatar numbers are 1-based: number 1 is flagList[0], and 0 or a number past the end takes the
  // fallback picture.
  if (data && number >= 1 && number <= static_cast<int>(data->flagList.size())) {
    profileImg->setPicture(data->flagList[number - 1]);
  } else {
    // Without a scene-set list the avatar's own name is the picture's name,
    // which the picture library draws.
    profileImg->setPicture(fallbackPicture);
  }
}

void LeaderboardPlayer::onSetIndex(int rank) {
  m_rank = rank > 0 ? rank : 0;
  // Null means no medal. Rank 2 shows rank2's picture and hides the number label; rank 5 hides the
  // medal and shows "5".
  const std::string* medal = rank == 1 ? &rank1 : rank == 2 ? &rank2 : rank == 3 ? &rank3 : nullptr;
  if (rankImg) {
    rankImg->node().setActive(medal != nullptr);
    if (medal) rankImg->setPicture(*medal);
  }
  if (rankIndex) {
    rankIndex->setText(rank > 0 ? std::to_string(rank) : std::string());
    rankIndex->node().setActive(rank >= 4);
  }
}

void LeaderboardPlayer::onUpdateCoin(const std::string& text) {
  if (coinTxt) coinTxt->setText(text);
}

std::string LeaderboardPlayer::pointsText() const {
  return coinTxt ? coinTxt->text() : std::string();
}

void fillRankRows(const std::vector<LeaderboardInfo>& rows,
                  const std::array<engine::ComponentHandle<LeaderboardPlayer>, 3>& podium,
                  engine::Node* list, const engine::Template& rowTemplate) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int index = static_cast<int>(i);
    LeaderboardPlayer* row = nullptr;
    // An entry whose podium handle is empty is skipped, not moved into the list.
    if (i < podium.size()) {
      row = podium[i].get();
    } else if (list) {
      // Rows are added to whatever the list holds, so a caller that rebuilds has to clear it
      // first, as onSetLeaderBoard does. Index 3 gives the name "4".
      engine::Node& created = rowTemplate.instantiate(*list, std::to_string(index + 1));
      row = created.getComponent<LeaderboardPlayer>();
      if (!row) row = &created.addComponent<LeaderboardPlayer>();
    }
    if (row) row->onSetData(index, rows[i]);
  }
}

}  // namespace verbora
