#include "app/scenes/SceneRegistry.h"

#include "app/scenes/AppServices.h"
#include "app/scenes/BoardSound.h"
#include "app/scenes/StartupScene.h"
#include "app/theme/Looks.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/gfx/PictureLibrary.h"
#include "events/EventComplete.h"
#include "events/EventScreens.h"
#include "home/HomeScene.h"
#include "home/RewardPanel.h"
#include "online/OnlineGameScreens.h"
#include "online/OnlineLevelComplete.h"
#include "rewards/RewardScreens.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameManager.h"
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
  DataController* data = DataController::Instance();
  GameScene scene = buildGameScene(engine.canvas(), services.settings(),
                                   theme::gameSceneLook(data ? data->questionBank : LevelData{}));
  if (GameManager* game = scene.board.game.get()) routeBoardSound(*game, services);
  if (GameActivityManager* activity = scene.activity.get()) {
    // A timed level's clock sits on the screen's event panel; its result
    // panel covers the screen and shows a win when the screen reports one.
    const EventLook eventLook = theme::eventLook();
    if (engine::Node* progress = activity->eventProgress.get())
      buildEventClock(*progress, eventLook);
    buildEventCompletePanel(engine.canvas(), services.settings(), eventLook)
        .listenForWin(activity->onEventFinished());
  }
  // An online match: the players' cards in the screen's online panel and
  // the result panel over the screen, following the screen's finish.
  if (GameActivityManager* activity = scene.activity.get()) {
    const OnlineGameLook onlineLook = theme::onlineGameLook();
    if (engine::Node* progress = activity->onlineProgress.get())
      buildOnlineProgress(*progress, onlineLook);
    buildOnlineResultPanel(engine.canvas(), onlineLook)
        .listenTo(activity->onOnlineOutcome(), activity->onOnlineFinished());
  }
  // The fortune wheel opens over everything from the screen's wheel button
  // and the event result.
  buildWheelOverlay(engine.canvas(), theme::rewardLook());
  if (GameActivityManager* activity = scene.activity.get(); activity && pictures) {
    activity->registerPicture = [pictures](const std::string& name, const std::string& bytes) {
      return pictures->add(name, bytes);
    };
  }
}

}  // namespace

void registerGameScenes(engine::Engine& engine, const AppServices& services) {
  std::shared_ptr<LevelPictures> pictures;
  if (services.pictures) pictures = std::make_shared<LevelPictures>(*services.pictures);
  auto& registry = engine.scenes();
  registry.registerScene(Scenes::kStartupIndex, std::string(Scenes::kStartupName),
                         [services](engine::Engine& e) { buildStartupScene(e, services); });
  registry.registerScene(
      Scenes::kHomeIndex, std::string(Scenes::kHomeName), [services](engine::Engine& e) {
        HomeScene scene = buildHomeScene(e.canvas(), services.settings(), theme::homeLook());
        // The gallery shows its downloaded pictures from the renderer's library.
        if (RewardPanel* gallery = scene.gallery.get(); gallery && services.pictures) {
          gfx::PictureLibrary* library = services.pictures;
          gallery->pictures.add = [library](const std::string& name, const std::string& bytes) {
            return library->addImageData(
                name,
                std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
          };
          gallery->pictures.remove = [library](const std::string& name) { library->remove(name); };
        }
      });
  registry.registerScene(
      Scenes::kGameIndex, std::string(Scenes::kGameName),
      [services, pictures](engine::Engine& e) { buildGame(e, services, pictures); });
}

}  // namespace verbora::scenes
