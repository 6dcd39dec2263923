#pragma once
// The home scene, built in a HomeLook: the row of full-screen panels
// in a snapping carousel (Events, Ranking, Home, VsFriend, Rewards; the tab
// without a screen yet shows a calm placeholder), the bottom tab bar, the
// level map panel and the ranking panel. The app registers it as scene 1
// ("Home") with its themed look. Main thread only; everything built belongs
// to `root`.

#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "events/EventScreens.h"
#include "home/HomeLook.h"

namespace verbora::engine {
class Node;
}
namespace verbora::io {
class Prefs;
}

namespace verbora {

class HomePanel;
class LeaderboardManager;
class NavigationBar;
class RewardPanel;

// The main components of a built home scene.
struct HomeScene {
  engine::ComponentHandle<HomePanel> home;
  engine::ComponentHandle<LeaderboardManager> ranking;
  engine::ComponentHandle<NavigationBar> navigation;
  EventTab events;
  engine::ComponentHandle<RewardPanel> gallery;
};

// Tab and panel order of the carousel; the friends panel is index 3.
inline constexpr const char* kHomeTabs[] = {"Events", "Ranking", "Home", "VsFriend", "Rewards"};

// Builds the whole home scene under `root` (normally the engine's canvas),
// reading stored flags from `prefs`, which must outlive the scene.
HomeScene buildHomeScene(engine::Node& root, io::Prefs& prefs, const HomeLook& look);
HomeScene buildHomeScene(engine::Node& root, io::Prefs& prefs);  // the plain look
HomeScene buildHomeScene(engine::Node& root);                    // the process-wide settings

// A level-map node with the parts Level binds (see Level.h).
engine::Template levelNodeTemplate(io::Prefs& prefs);

// Builds the level-map panel stretched over `parent`.
HomePanel& buildHomePanel(engine::Node& parent, io::Prefs& prefs, const HomeLook& look);
HomePanel& buildHomePanel(engine::Node& parent, io::Prefs& prefs);  // the plain look

}  // namespace verbora
