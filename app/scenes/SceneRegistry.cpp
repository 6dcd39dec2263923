#include "app/scenes/SceneRegistry.h"

#include "app/scenes/AppServices.h"
#include "app/scenes/BoardTheme.h"
#include "app/scenes/SceneTheme.h"
#include "app/scenes/StartupScene.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/gfx/PictureLibrary.h"
#include "home/HomeScene.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameScene.h"

#include <memory>
#include <span>
#include <string>

namespace verbora::scenes {
namespace {

// Level pictures are registered under one name per level; only the latest
// is kept decoded, since a full-screen picture costs megabytes.
class LevelPictures {
 public:
  explicit LevelPictures(gfx::PictureLibrary& library) : m_library(library) {}
  bool add(const std::string& name, const std::string& bytes) {
    if (!m_current.empty() && m_current != name) m_library.remove(m_current);
    auto data = std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!m_library.addImageData(name, data)) return false;
    m_current = name;
    return true;
  }

 private:
  gfx::PictureLibrary& m_library;
  std::string m_current;
};

void buildGame(engine::Engine& engine, const AppServices& services,
               const std::shared_ptr<LevelPictures>& pictures) {
  GameScene scene = buildGameScene(engine.canvas(), services.settings());
  DataController* data = DataController::Instance();
  themeBoard(scene.board, data ? data->questionBank : LevelData{}, services);
  if (GameActivityManager* activity = scene.activity.get(); activity && pictures) {
    activity->registerPicture = [pictures](const std::string& name, const std::string& bytes) {
      return pictures->add(name, bytes);
    };
  }
  themeGameScene(scene);
}

}  // namespace

void registerGameScenes(engine::Engine& engine, const AppServices& services) {
  std::shared_ptr<LevelPictures> pictures;
  if (services.pictures) pictures = std::make_shared<LevelPictures>(*services.pictures);
  auto& registry = engine.scenes();
  registry.registerScene(Scenes::kStartupIndex, std::string(Scenes::kStartupName),
                         [services](engine::Engine& e) { buildStartupScene(e, services); });
  registry.registerScene(Scenes::kHomeIndex, std::string(Scenes::kHomeName), [services](engine::Engine& e) {
    HomeScene scene = buildHomeScene(e.canvas(), services.settings());
    themeHomeScene(e, scene);
  });
  registry.registerScene(Scenes::kGameIndex, std::string(Scenes::kGameName),
                         [services, pictures](engine::Engine& e) { buildGame(e, services, pictures); });
}

}  // namespace verbora::scenes
