#include "leagues/RankEffect.h"

#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Button.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/RankingRefresh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace verbora {

namespace {
// A climb starts only from rank 8 or below and only to rank 7 or below: both
// places then lie in the scrolling list, never on the podium.
constexpr int kLowestAnimatedStart = 8;
constexpr int kLowestAnimatedTarget = 7;
// Ranks 1 to 3 are the podium; list child k is rank k + 4.
constexpr int kFirstListRank = 4;
constexpr double kSlideSeconds = 1.0;
constexpr double kSettleDistance = 0.1;
// The list never scrolls longer than this, whatever fights its position.
constexpr double kLongestScroll = 3.0;

// The furthest the list can scroll down: its height beyond its viewport's.
double scrollLimit(const engine::Node& list) {
  const engine::Node* viewport = list.parent();
  return viewport ? std::max(0.0, list.size().y - viewport->size().y) : 0.0;
}
}  // namespace

void layOutRankList(engine::Node& list, double pitch) {
  const std::size_t count = list.childCount();
  for (std::size_t k = 0; k < count; ++k) {
    engine::Node& row = list.child(k);
    row.setAnchors({0.5, 1.0});
    row.setPivot({0.5, 1.0});
    row.setAnchoredPosition({0, -static_cast<double>(k) * pitch});
  }
  engine::Vec2 size = list.sizeDelta();
  list.setSizeDelta({size.x, static_cast<double>(count) * pitch});
}

void discardRankRows(engine::Node& list) {
  engine::Node& canvas = list.engine().canvas();
  while (list.childCount() > 0) {
    engine::Node& row = list.child(list.childCount() - 1);
    row.setActive(false);
    row.setParent(canvas);
    row.destroy();
  }
}

RankEffect::RankEffect(double pitch, int focusOffset, double startDelay, std::string logPrefix)
    : m_pitch(pitch),
      m_focusOffset(focusOffset),
      m_startDelay(startDelay),
      m_logPrefix(std::move(logPrefix)) {}

void RankEffect::checkIsEffectPossible() {
  if (m_animating) return;
  if (newIndex > 0 && newIndex < currentIndex) {
    if (!isActiveAndEnabled()) {
      // A hidden list cannot animate; what follows the climb still must.
      onEffectEnded();
      return;
    }
    m_animating = true;
    startTask(climb());
  } else {
    onEffectNotPossible();
  }
}

void RankEffect::setFocus() {
  engine::Node* list = parentObj.get();
  if (!list || currentIndex <= 0) return;
  double y = std::clamp((currentIndex - m_focusOffset) * m_pitch, 0.0, scrollLimit(*list));
  list->setAnchoredPosition({list->anchoredPosition().x, y});
}

void RankEffect::refresh() {
  if (requestRefresh) {
    requestRefresh();
  } else {
    refreshRanking(*this);
  }
}

engine::Task RankEffect::climb() {
  LogManager::show(m_logPrefix + std::to_string(currentIndex) +
                   ", new: " + std::to_string(newIndex));
  if (m_startDelay > 0) co_await wait(m_startDelay);
  if (currentIndex < kLowestAnimatedStart || newIndex < kLowestAnimatedTarget) {
    m_animating = false;
    refresh();
    onEffectEnded();
    co_return;
  }
  engine::Node* list = parentObj.get();
  const int from = currentIndex - kFirstListRank;
  const int to = newIndex - kFirstListRank;
  if (!list || from >= static_cast<int>(list->childCount())) {
    m_animating = false;
    onEffectEnded();
    co_return;
  }
  engine::Node& row = list->child(static_cast<std::size_t>(from));
  m_lifted = row.handle();
  m_liftedFrom = currentIndex;
  if (engine::Node* holder = outerObj.get()) {
    row.setParent(*holder, engine::KeepWorld::Yes);
    row.setLocalPosition({0, 0});
  }
  co_await wait(1.0);

  const double targetY = std::clamp((newIndex - m_focusOffset) * m_pitch, 0.0, scrollLimit(*list));
  const double scrollEnds = engine().clock().time() + kLongestScroll;
  while (engine::Node* content = parentObj.get()) {
    if (engine().clock().time() > scrollEnds) break;
    engine::Vec2 at = content->anchoredPosition();
    engine::Vec2 target{at.x, targetY};
    if ((target - at).length() <= kSettleDistance) break;
    double step = std::clamp(engine().clock().deltaTime() * speed, 0.0, 1.0);
    content->setAnchoredPosition(lerp(at, target, step));
    co_await nextFrame();
  }

  // The rows between the new place and the old one slide down by one; rows
  // below the old place keep theirs, since the lifted row's gap is there.
  std::vector<engine::Tween> slides;
  if (engine::Node* content = parentObj.get()) {
    const int lastBetween = std::min<int>(from, static_cast<int>(content->childCount())) - 1;
    for (int k = to; k <= lastBetween; ++k) {
      engine::Node& between = content->child(static_cast<std::size_t>(k));
      slides.push_back(
          engine::tween::moveLocalY(between, between.localPosition().y - m_pitch, kSlideSeconds)
              .setEase(engine::Ease::OutQuad));
    }
  }
  for (const engine::Tween& slide : slides) co_await slide;
  setObjectToCorrectIndex(newIndex);

  co_await wait(1.0);
  if (engine::Node* content = parentObj.get()) {
    int shown = 0;
    for (std::size_t k = 0; k < content->childCount(); ++k) {
      auto* player = content->child(k).getComponent<LeaderboardPlayer>();
      if (!player) continue;
      shown = k == 0 ? player->getCurrentRank() : shown + 1;
      player->onSetIndex(shown);
    }
  }
  currentIndex = newIndex;
  m_animating = false;
  onEffectEnded();
}

void RankEffect::setObjectToCorrectIndex(int index) {
  engine::Node* row = m_lifted.get();
  engine::Node* list = parentObj.get();
  m_lifted.reset();
  if (!row || !list) return;
  row->setParent(*list);
  row->setSiblingIndex(index - kFirstListRank);
  layOutRankList(*list, m_pitch);
}

void RankEffect::stopEffect() {
  stopAllTasks();
  if (m_lifted) setObjectToCorrectIndex(m_liftedFrom);
  m_animating = false;
}

void RankEffect::onDisable() {
  // Tasks stop with the component; a row held outside the list goes back.
  if (m_lifted) setObjectToCorrectIndex(m_liftedFrom);
  m_animating = false;
}

void LevelRankEffect::checkLeagueComplete() {
  if (nextButton) nextButton->setInteractable(true);
  if (x2Btn) x2Btn->setInteractable(true);
  DataController* data = DataController::Instance();
  if (!data) return;
  const int league = data->currentLeague;
  const bool known = league >= 1 && league <= static_cast<int>(data->LeagueList.size());
  const int endLevel = known ? data->LeagueList[league - 1].endLevel : 0;
  LogManager::show("checkLeagueComplete: " + std::to_string(data->currentLeagueLevel) + "/" +
                   std::to_string(endLevel));
  // Finishing the last league opens no panel.
  if (!known || league == static_cast<int>(data->LeagueList.size())) return;
  if (data->currentPlayLevel == endLevel && onLeagueFinish) onLeagueFinish(currentIndex);
}

}  // namespace verbora
