/*
 * Keeps scene builders in a list and splits loading in two: loadScene only records a build index,
 * and performPendingLoad later swaps the scene and raises the event.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace verbora::engine {

void SceneManager::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
  for (auto& e : m_scenes) {
    if (e.buildIndex == buildIndex) {
      // Replaced in place, so a build index stays unique and the entry keeps its position in the
      // list.
      e.name = std::move(name);
      e.builder = std::move(builder);
      return;
    }
  }
  m_scenes.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::find(int buildIndex) const {
  for (const auto& e : m_scenes) {
    if (e.buildIndex == buildIndex) return &e;
  }
  return nullptr;
}

bool SceneManager::loadScene(int buildIndex) {
  if (!find(buildIndex)) return false;
  m_pending = buildIndex;
  return true;
}

bool SceneManager::loadScene(std::string_view name) {
  // If two scenes share a name, the one registered first wins.
  for (const auto& e : m_scenes) {
    if (e.name == name) {
      m_pending = e.buildIndex;
      return true;
    }
  }
  return false;
}

const std::string& SceneManager::activeSceneName() const {
  static const std::string kNone;
  const Entry* e = find(m_active);
  return e ? e->name : kNone;
}

bool SceneManager::performPendingLoad() {
  if (!m_pending) return false;
  int index = *m_pending;
  // Cleared before the builder runs, so a load requested by the builder or a listener stays
  // pending for the next call.
  m_pending.reset();
  const Entry* e = find(index);
  if (!e) return false;
  // Copy: a builder may register scenes, which could move the entry.
  SceneBuilder builder = e->builder;
  m_active = index;
  m_engine.replaceScene(builder);
  m_sceneLoaded.raise(index);
  return true;
}

}  // namespace verbora::engine
