#include "home/NavigationBar.h"

#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/ScrollSnap.h"
#include "home/HomePanel.h"
#include "leagues/LeaderboardManager.h"
#include "online/RealtimeManager.h"

namespace verbora {

void NavigationBar::start() {
  m_restY.clear();
  for (std::size_t i = 0; i < node().childCount(); ++i) {
    engine::Node& tab = node().child(i);
    m_restY.push_back(tab.localPosition().y);
    if (engine::Node* label = tab.findDirectChild(tab.name())) label->setLocalScale(0.0);
  }
  if (NaviBgImage) NaviBgImage->setActive(true);
  setNaviBg(SelectDefaultToggle);
  // The first panel is placed, not slid to: an animated start would show the
  // carousel's first panel (Events) or the ranking on the home screen's
  // first frames before the row settles on the default tab.
  if (ui::ScrollSnap* snap = scrollSnap.get()) snap->jumpToPanel(getIndex(SelectDefaultToggle));
}

int NavigationBar::getIndex(std::string_view name) const {
  for (std::size_t i = 0; i < node().childCount(); ++i) {
    if (node().child(i).name() == name) return static_cast<int>(i);
  }
  return 0;
}

void NavigationBar::setNaviBg(const std::string& tab) {
  const int choice = ++m_choice;
  if (currentPanel != kFriendsTab || tab == kFriendsTab || !confirmLeaveFriends) {
    choose(tab);
    return;
  }
  // The carousel stays on the friends panel while the question is open.
  if (ui::ScrollSnap* snap = scrollSnap.get()) snap->goToPanel(getIndex(kFriendsTab));
  auto self = handleAs<NavigationBar>();
  confirmLeaveFriends([self, tab, choice](bool leave) {
    NavigationBar* bar = self.get();
    if (!bar || !leave || choice != bar->m_choice) return;
    bar->choose(tab);
  });
}

void NavigationBar::choose(const std::string& tab) {
  switchPanel(tab);
  if (ui::ScrollSnap* snap = scrollSnap.get()) snap->goToPanel(getIndex(tab));
}

void NavigationBar::switchPanel(const std::string& tab) {
  for (std::size_t i = 0; i < node().childCount(); ++i) {
    engine::Node& each = node().child(i);
    engine::Node* label = each.findDirectChild(each.name());
    const bool chosen = each.name() == tab;
    if (i < m_restY.size()) {
      engine::tween::moveLocalY(each, m_restY[i] + (chosen ? kRiseY : 0.0), kRiseSeconds);
    }
    if (label) {
      engine::tween::fade(*label, chosen ? 1.0 : 0.0, kLabelFadeSeconds);
      engine::tween::scale(*label, chosen ? 1.0 : 0.0, kLabelScaleSeconds);
    }
    if (chosen && NaviBgImage) {
      engine::Node& highlight = *NaviBgImage;
      engine::Vec2 at = highlight.worldPosition();
      engine::tween::move(highlight, {each.worldPosition().x, at.y}, kHighlightSeconds);
    }
  }
  currentPanel = tab;
  if (tab == kRankingTab) {
    if (LeaderboardManager* ranking = LeaderboardManager::Instance())
      ranking->checkEffectPossible();
  } else if (tab == kHomeTab) {
    // The map has no use for a room: leaving it for Home ends the connection.
    if (RealtimeManager* realtime = RealtimeManager::Instance()) realtime->onDisconnectUser();
    if (HomePanel* home = HomePanel::Instance()) home->scrollJump();
  }
}

}  // namespace verbora
