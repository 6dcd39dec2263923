#pragma once
// NavigationBar: the home scene's bottom tab bar over a row of full-screen
// panels (a ScrollSnap carousel). Choosing a tab moves the carousel to its
// panel, raises the tab's label and slides the highlight under it, and runs
// the panel's action: the Ranking tab checks for a rank climb, the Home tab
// re-centres the level map.
//
// Tabs are the bar's children, named "Home", "Ranking", "VsFriend" ...; a
// tab's child index is its panel's index in the carousel. Each tab may have a
// child label named like the tab. Scene-set (buildHomeScene in HomeScene.h
// makes a plain bar). One per home scene; main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <string_view>

namespace verbora::ui {
class ScrollSnap;
}

namespace verbora {

class NavigationBar : public engine::Component {
 public:
  static constexpr double kLabelFadeSeconds = 0.3;
  static constexpr double kLabelScaleSeconds = 0.2;
  static constexpr double kHighlightSeconds = 0.2;
  static constexpr const char* kHomeTab = "Home";
  static constexpr const char* kRankingTab = "Ranking";
  static constexpr const char* kFriendsTab = "VsFriend";

  engine::ComponentHandle<ui::ScrollSnap> scrollSnap;
  engine::NodeHandle NaviBgImage;
  // The tab selected when the scene opens.
  std::string SelectDefaultToggle = kHomeTab;
  // The name of the selected tab, empty before the first choice.
  std::string currentPanel;

  // A tab was chosen (by name): switches to it and moves the carousel.
  void setNaviBg(const std::string& tab);
  // Raises the chosen tab's label, moves the highlight and runs its action.
  void switchPanel(const std::string& tab);
  // Child index of the tab with this name, 0 if none.
  int getIndex(std::string_view name) const;

 protected:
  void start() override;
};

}  // namespace verbora
