#include "app/scenes/Targets.h"

#include "app/scenes/BoardScene.h"
#include "app/scenes/ThemeSheet.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <initializer_list>

namespace verbora::scenes {
namespace {

// Plays a few touches on the fixture board so a snapshot shows a found word
// and a trail in progress: WHALE is traced at 1 s, and C-O-R is held from 3.5 s.
class ScriptedTouches : public engine::Component {
 protected:
  void update() override {
    double t = engine().clock().time();
    if (!m_found && t >= 1.0) {
      trace({0, 1, 2, 3, 4}, true);
      m_found = true;
    }
    if (!m_held && t >= 3.5) {
      trace({5, 6, 7}, false);
      m_held = true;
    }
  }

 private:
  void trace(std::initializer_list<int> cells, bool release) {
    engine::Node* grid = engine().findNode("Grid");
    if (!grid) return;
    auto& pointer = engine().pointer();
    bool first = true;
    for (int i : cells) {
      if (std::size_t(i) >= grid->childCount()) return;
      engine::Vec2 at = grid->child(std::size_t(i)).worldCenter();
      if (first) pointer.pressAt(at); else pointer.moveTo(at);
      first = false;
    }
    if (release) pointer.release();
  }
  bool m_found = false;
  bool m_held = false;
};

}  // namespace

const std::vector<std::string>& targetNames() {
  static const std::vector<std::string> kNames{"board", "board_play", "theme"};
  return kNames;
}

bool buildTarget(std::string_view name, engine::Engine& engine, const AppServices& services) {
  if (name == "board") {
    buildBoardScene(engine, services);
    return true;
  }
  if (name == "board_play") {
    buildBoardScene(engine, services);
    engine.canvas().createChild("Script").addComponent<ScriptedTouches>();
    return true;
  }
  if (name == "theme") {
    buildThemeSheet(engine);
    return true;
  }
  return false;
}

}  // namespace verbora::scenes
