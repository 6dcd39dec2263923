#pragma once
// Scenes by build index and by name.
//
// A scene is a builder function registered under a build index and a name;
// loading one replaces the current scene at the end of the frame: every
// child of the canvas that is not kept across scenes is destroyed (onDisable,
// onDestroy), the builder runs to create the new scene's nodes, the kept
// nodes are moved above them in draw order, and onSceneLoaded is raised with
// the new build index. Owned by the Engine; main thread only.

#include "engine/core/Event.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::engine {

class Engine;
class Node;

// Builds a scene: creates its nodes under engine.canvas().
using SceneBuilder = std::function<void(Engine&)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : m_engine(engine) {}

  // Registers (or replaces) the scene with this build index and name.
  void registerScene(int buildIndex, std::string name, SceneBuilder builder);
  // Requests a load at the end of the current frame; returns false (and
  // changes nothing) if no scene has this index. A later request in the same
  // frame replaces an earlier one.
  bool loadScene(int buildIndex);
  bool loadScene(std::string_view name);
  // Build index of the active scene, -1 before the first load.
  int activeSceneIndex() const { return m_active; }
  // Name of the active scene, empty before the first load.
  const std::string& activeSceneName() const;
  // Build index of the scene that will load at the end of this frame, if any.
  std::optional<int> pendingScene() const { return m_pending; }
  // Number of registered scenes.
  std::size_t sceneCount() const { return m_scenes.size(); }

  // Raised after a scene was built, with its build index.
  Event<int>& onSceneLoaded() { return m_sceneLoaded; }

  // Engine internals: performs a pending load; true if one ran.
  bool performPendingLoad();

 private:
  struct Entry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  const Entry* find(int buildIndex) const;

  Engine& m_engine;
  std::vector<Entry> m_scenes;
  std::optional<int> m_pending;
  int m_active = -1;
  Event<int> m_sceneLoaded;
};

}  // namespace verbora::engine
