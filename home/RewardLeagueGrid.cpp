/*
 * Fills one league card and takes it from locked through claimable to claimed. Which of these a
 * card shows is read from the league's stored entry, so the code changes the entry and writes the
 * store before it calls showState. onSetRewardLeagueData must run first, since it sets the league
 * number by which the other methods find that entry. A claim waits for a rewarded advertisement,
 * whose answer marks the entry and then pays the amounts into DataController.
 */
#include "home/RewardLeagueGrid.h"

#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"

#include <memory>

namespace verbora {

namespace {

// The stored entry of league `id` (1-based), or null.
StoreEventLeague* storedLeague(int id) {
  StorageManagement* storage = StorageManagement::Instance();
  // A card that has not been given its data still has leagueId 0 and finds no entry here.
  if (!storage || id < 1) return nullptr;
  auto& leagues = storage->playerStoreData.storeEventLeagues;
  if (static_cast<std::size_t>(id) > leagues.size()) return nullptr;
  return &leagues[static_cast<std::size_t>(id - 1)];
}

}  // namespace

std::vector<RewardLeagueGrid::Prize> RewardLeagueGrid::prizeSlots(const GameRewards& rewards) {
  std::vector<Prize> slots;
  const Prize all[] = {{PrizeKind::Coins, rewards.coins},
                       {PrizeKind::Bombs, rewards.bombs},
                       {PrizeKind::Rockets, rewards.rockets},
                       {PrizeKind::Hints, rewards.hints}};
  for (const Prize& prize : all) {
    // Zero amounts leave no gap: 50 coins, 0 bombs, 2 rockets and 0 hints give two slots, Coins 50
    // and Rockets 2.
    if (prize.amount > 0) slots.push_back(prize);
  }
  return slots;
}

void RewardLeagueGrid::start() {
  if (ui::Image* face = claimFace.get()) {
    const ui::PanelLook& look = AdsPort::isOn() ? adsClaim : normalClaim;
    face->setColor(look.color);
    face->setShape(look.shape);
  }
}

void RewardLeagueGrid::onSetRewardLeagueData(int n, const GameRewards& rewards) {
  myRewards = rewards;
  leagueId = n + 1;
  if (ui::Label* text = title.get()) text->setText("League " + std::to_string(leagueId));
  const DataController* data = DataController::Instance();
  if (data && n >= 0 && static_cast<std::size_t>(n) < data->LeagueList.size()) {
    const LeaderboardData& league = data->LeagueList[static_cast<std::size_t>(n)];
    if (ui::Label* levels = title_lvl.get()) {
      levels->setText("Levels " + std::to_string(league.startLevel) + "-" +
                      std::to_string(league.endLevel));
    }
  }
  showState();
  const auto slots = prizeSlots(rewards);
  for (std::size_t i = 0; i < powers.size(); ++i) {
    LeaguePower& slot = powers[i];
    // Hidden first, so that a repeated call with fewer prizes leaves no old slot on show.
    ui::setShown(slot.powerObj, false);
    if (i >= slots.size()) continue;
    // Indexed by the value of PrizeKind, so both orders must match: Rockets is 2 and picks the
    // rocket icon, even when it fills the second slot.
    const std::string* icons[] = {&coin, &bomb, &rocket, &hint};
    if (ui::Image* icon = slot.powerIcon.get())
      icon->setPicture(*icons[static_cast<int>(slots[i].kind)]);
    if (ui::Label* amount = slot.powerTxt.get())
      amount->setText("x" + std::to_string(slots[i].amount));
    ui::setShown(slot.powerObj, true);
  }
}

void RewardLeagueGrid::showState() {
  const StoreEventLeague* stored = storedLeague(leagueId);
  const bool unlocked = stored && stored->isUnlocked;
  const bool claimed = stored && stored->isClaimed;
  // Exactly one of the three nodes is shown: a missing entry counts as locked, and claimed wins
  // over unlocked.
  ui::setShown(lockObj, !unlocked && !claimed);
  ui::setShown(claimObj, unlocked && !claimed);
  ui::setShown(claimedObj, claimed);
}

void RewardLeagueGrid::leagueFinish(int completeLeagueID) {
  LogManager::show("leagueFinish: " + std::to_string(leagueId));
  // The panel hands a finished league to every card, so the others drop out here.
  if (completeLeagueID != leagueId) return;
  if (StoreEventLeague* stored = storedLeague(leagueId)) {
    stored->isUnlocked = true;
    if (StorageManagement* storage = StorageManagement::Instance()) storage->WriteToFile();
  }
  showState();
}

void RewardLeagueGrid::onClaimBtn() {
  const StoreEventLeague* stored = storedLeague(leagueId);
  if (!stored || !stored->isUnlocked || stored->isClaimed || m_claiming) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  m_claiming = true;
  auto answered = std::make_shared<bool>(false);
  // The card may be destroyed before the advertisement answers; the handle then reads empty, while
  // the copied id and prize still let the claim be completed.
  auto self = handleAs<RewardLeagueGrid>();
  const int id = leagueId;
  const GameRewards prize = myRewards;
  AdsPort::showRewarded([self, answered, id, prize](bool success) {
    if (*answered) return;
    *answered = true;
    RewardLeagueGrid* card = self.get();
    // Cleared on failure too, so the player can try again.
    if (card) card->m_claiming = false;
    if (!success) return;
    StoreEventLeague* entry = storedLeague(id);
    if (!entry || entry->isClaimed) return;
    // Recorded first, then paid at once: a crash between the two can lose
    // this prize at worst, never pay it twice; nothing waits for a timer.
    entry->isClaimed = true;
    if (StorageManagement* storage = StorageManagement::Instance()) storage->WriteToFile();
    if (card) card->showState();
    DataController* data = DataController::Instance();
    if (!data) return;
    data->onShowToastMessage("Rewards addon successfully");
    data->PowerBomb += prize.bombs;
    data->PowerRocket += prize.rockets;
    data->PowerHint += prize.hints;
    data->UpdatePowerUps();
    if (prize.coins > 0) data->UpdateCoin(prize.coins, true);
  });
}

}  // namespace verbora
