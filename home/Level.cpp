/*
 * Drives one node of the level map. onSetLevels paints the face, stars, connector and arrow from a
 * content entry and the progress held in DataController. A tap writes the chosen mode and level
 * into DataController and then hands control to it. After a finished level, completeSequence runs
 * as a task that fills the connector, shows the finished face and calls back. Parts are bound in
 * awake, and their handles are tested before use, so a node with fewer parts still works.
 */
#include "home/Level.h"

#include "core/AudioManager.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/SettingsKeys.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"

#include <algorithm>

namespace verbora {

namespace {

// A child with the right name but without the wanted component leaves the handle empty, just like
// a missing child.
template <class T>
void bindChild(engine::Node& root, engine::ComponentHandle<T>& handle, const char* name) {
  if (handle) return;
  if (engine::Node* child = root.findChild(name)) {
    if (T* part = child->getComponent<T>()) handle = part->template handleAs<T>();
  }
}

int contentLevelCount() {
  BackendPort* backend = BackendPort::instance();
  return backend ? static_cast<int>(backend->gameJson().levels_info.size()) : 0;
}

// The fourth league's last level ends the named leagues; its node waits
// instead of filling a connector to a level that belongs to no league.
constexpr int kFinalNamedLeague = 4;

}  // namespace

Level::Level(io::Prefs& prefs) : m_prefs(prefs) {}
Level::Level() : Level(io::Prefs::instance()) {}

void Level::awake() {
  bindParts();
  if (button) m_click = button->onClick().subscribe([this] { onLevelSelected(); });
}

void Level::bindParts() {
  bindChild(node(), levelImg, "LevelImg");
  bindChild(node(), levelTxt, "LevelTxt");
  bindChild(node(), stars, "Stars");
  bindChild(node(), proceduralBar, "Connector");
  bindChild(node(), particle, "Particle");
  if (!Arrow) {
    if (engine::Node* arrow = node().findChild("Arrow")) Arrow = arrow->handle();
  }
  if (!button) {
    if (auto* own = node().getComponent<ui::Button>()) button = own->handleAs<ui::Button>();
  }
}

void Level::onSetLevels(int srNo, const LevelData& levels, bool showArrow) {
  DataController* data = DataController::Instance();
  const int current = data ? data->currentLeagueLevel : 1;
  isBonusLevel = levels.bonus_level != 0;
  id = levels.level;
  node().setName(std::to_string(levels.level));
  if (isBonusLevel) {
    if (stars) stars->node().setActive(false);
    if (levelImg) levelImg->setPicture(bonusImg);
    if (levelTxt) levelTxt->setText("");
    node().setName(kBonusName);
  } else {
    if (levelTxt) levelTxt->setText(std::to_string(id));
    if (levelImg) levelImg->setPicture(normalImg);
    if (srNo < current) {
      if (levelImg) levelImg->setPicture(completedImg);
      activateStar(id);
    } else {
      activateStar(0);
    }
  }
  // With current 5, positions 0 to 4 pass the first test; the second then takes out the entry
  // numbered 5, so the current level's connector stays empty.
  isLevelFinish = srNo < current && levels.level != current;
  if (proceduralBar) proceduralBar->setFillAmount(isLevelFinish ? 1.0 : 0.0);
  // Must follow the face choice above: the current level may already have the finished face, which
  // the selected one replaces.
  if (showArrow) {
    if (!isBonusLevel && levelImg) levelImg->setPicture(selectedImg);
    if (Arrow) Arrow->setActive(true);
    if (button) button->setInteractable(true);
  } else {
    if (Arrow) Arrow->setActive(false);
    if (button) button->setInteractable(false);
  }
  // Undoes a full connector set above, as the last content level has no next node to lead to. The
  // test relies on levels being numbered from 1 up to the count.
  if (id == contentLevelCount() && proceduralBar) proceduralBar->setFillAmount(0);
}

void Level::activateStar(int n) {
  if (!stars || fillStars.empty()) return;
  int earned = n > 0 ? m_prefs.getInt(SettingsKeys::levelStarKey(n), 0) : 0;
  // With four strips a stored 7 becomes 3 and a stored -1 becomes 0. The return on an empty list
  // keeps the upper bound from being -1.
  earned = std::clamp(earned, 0, static_cast<int>(fillStars.size()) - 1);
  stars->setPicture(fillStars[static_cast<std::size_t>(earned)]);
}

std::string Level::shownStars() const {
  return stars && stars->node().activeSelf() ? stars->picture() : std::string();
}

bool Level::isTappable() const { return button && button->interactable(); }

void Level::onLevelSelected() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  data->gamemode = isBonusLevel ? GameMode::Bonus : GameMode::Tournament;
  data->gametype = isBonusLevel ? GameType::Crossword : GameType::Verbora;
  data->WrongWord = 0;
  data->currentPlayLevel = id;
  data->onLevelSelected();
}

void Level::onLevelComplete(std::function<void(bool)> action) {
  startTask(completeSequence(std::move(action)));
}

engine::Task Level::completeSequence(std::function<void(bool)> action) {
  DataController* data = DataController::Instance();
  const bool finalNamedLevel =
      data && !data->isInfiteLeague && data->currentLeague == kFinalNamedLeague &&
      static_cast<int>(data->LeagueList.size()) >= kFinalNamedLeague &&
      data->currentLeagueLevel >= data->LeagueList[kFinalNamedLeague - 1].endLevel;
  if (finalNamedLevel) {
    co_await wait(kFinalLeagueWait);
  } else {
    // From empty this takes about 20 steps, roughly one second. The handle is tested on each pass
    // because the bar can go away during a wait.
    while (proceduralBar && proceduralBar->fillAmount() < 1.0) {
      proceduralBar->setFillAmount(proceduralBar->fillAmount() + kFillStep);
      co_await wait(kFillStepSeconds);
    }
  }
  isLevelFinish = true;
  if (Arrow) Arrow->setActive(false);
  if (particle) particle->play();
  if (!isBonusLevel) {
    // Looked up again because the pointer taken before the waits may be stale by now. The stars
    // are those of the level just played, not of id.
    if (DataController* state = DataController::Instance()) activateStar(state->currentPlayLevel);
    if (levelImg) levelImg->setPicture(completedImg);
  }
  LogManager::show("onLevelComplete: " + node().name());
  if (action) action(true);
}

// Gives the same face, arrow and button as onSetLevels with showArrow, but leaves connector and
// stars alone.
void Level::onLevelUnlockAnim() {
  if (button) button->setInteractable(true);
  if (!isBonusLevel && levelImg) levelImg->setPicture(selectedImg);
  if (Arrow) Arrow->setActive(true);
}

}  // namespace verbora
