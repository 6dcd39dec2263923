#pragma once
// NavigationBar: the home scene's bottom tab bar over a row of full-screen
// panels (a ScrollSnap carousel). Choosing a tab moves the carousel to its
// panel, raises the tab's label and slides the highlight under it, and runs
// the panel's action: the Ranking tab checks for a rank climb, the Home tab
// re-centres the level map. The chosen tab rises by kRiseY above its place
// in the bar, the others settle back. Leaving the friends tab asks first
// when the friends screen says a room is waiting (confirmLeaveFriends).
//
// Tabs are the bar's children, named "Home", "Ranking", "VsFriend" ...; a
// tab's child index is its panel's index in the carousel. Each tab may have a
// child label named like the tab. Scene-set (buildHomeScene in HomeScene.h
// makes a plain bar). One per home scene; main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::ui {
class ScrollSnap;
}

namespace verbora {

class NavigationBar : public engine::Component {
 public:
  static constexpr double kLabelFadeSeconds = 0.3;
  static constexpr double kLabelScaleSeconds = 0.2;
  static constexpr double kHighlightSeconds = 0.2;
  // Our bar is 200 units tall: 40 lifts the chosen icon clear of the others
  // without leaving the bar.
  static constexpr double kRiseY = 40;
  static constexpr double kRiseSeconds = 0.2;
  static constexpr const char* kHomeTab = "Home";
  static constexpr const char* kRankingTab = "Ranking";
  static constexpr const char* kFriendsTab = "VsFriend";

  engine::ComponentHandle<ui::ScrollSnap> scrollSnap;
  engine::NodeHandle NaviBgImage;
  // The tab selected when the scene opens.
  std::string SelectDefaultToggle = kHomeTab;
  // The name of the selected tab, empty before the first choice.
  std::string currentPanel;
  // Set by the friends screen: asked before the friends tab is left; it
  // answers true (leave, after leaving any waiting room) or false (stay).
  // Unset, the tab is left at once.
  std::function<void(std::function<void(bool)> answer)> confirmLeaveFriends;

  // A tab was chosen (by name): switches to it and moves the carousel.
  void setNaviBg(const std::string& tab);
  // Raises the chosen tab's label, moves the highlight and runs its action.
  void switchPanel(const std::string& tab);
  // Child index of the tab with this name, 0 if none.
  int getIndex(std::string_view name) const;

 protected:
  void start() override;

 private:
  void choose(const std::string& tab);

  // Each tab's resting y in the bar, read at start (index = tab index).
  std::vector<double> m_restY;
  // Grows with every choice, so a late answer to an older leave question
  // changes nothing.
  int m_choice = 0;
};

}  // namespace verbora
