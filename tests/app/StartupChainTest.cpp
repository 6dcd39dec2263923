// The start-up scene in-process: against the real server binary the chain
// reaches Home by build index 1 with the long-lived services kept; against
// the in-process fake the named effects and the board's clips resolve to
// clips the sound kit makes.

#include "app/review/Targets.h"
#include "app/scenes/AppServices.h"
#include "app/scenes/SceneRegistry.h"
#include "app/scenes/StartupScene.h"
#include "app/theme/SoundKit.h"
#include "backend/APIManager.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "home/HomePanel.h"
#include "tests/support/RunFrames.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/ServerProcess.h"
#include "wordsearch/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>

namespace verbora::testing {
namespace {

using testsupport::runProgram;

constexpr double kFrame = 1.0 / 60.0;

// Runs the chain from scene 0 on an empty client folder, so the device is new to the server. What
// scene 0 holds is recorded first and compared once Home is up: the services must survive the
// load, the splash must not.
TEST(StartupChain, ReachesHomeAgainstTheRealServerWithTheServicesKept) {
  testsupport::ServerFolder root(VERBORA_BIN_DIR, "verbora-app-test", 12);
  ASSERT_TRUE(root.unavailable().empty()) << root.unavailable();
  testsupport::ServerProcess server(root.serverBinary(), root.data(), root.content());
  ASSERT_TRUE(server.start()) << server.error();
  io::DataFolder folder(root.path() / "client");
  std::filesystem::create_directories(folder.root());
  io::Prefs prefs(folder.root() / "prefs.sqlite");
  scenes::AppServices services;
  services.prefs = &prefs;
  services.folder = &folder;
  services.serverUrl = server.url();
  services.deviceId = "app-startup-test";

  // Last to be declared and so first destroyed, while the preferences, folder and server it uses
  // still exist.
  engine::Engine engine;
  scenes::registerGameScenes(engine, services);
  ASSERT_TRUE(engine.scenes().loadScene(Scenes::kStartupIndex));
  engine.frame(kFrame);
  // One frame must not finish the chain, or the lookups below would no longer be looking at scene
  // 0.
  ASSERT_EQ(engine.scenes().activeSceneIndex(), Scenes::kStartupIndex);
  DataController* data = DataController::Instance();
  ASSERT_NE(data, nullptr);
  // Found here first, so its absence after the load shows that it was removed and not that it
  // never existed.
  ASSERT_NE(engine.findNode("Splash"), nullptr);

  // The scene index alone is not enough: the wait also needs a HomePanel instance to exist.
  ASSERT_TRUE(testsupport::runFramesUntil(engine,
                                          [&] {
                                            return engine.scenes().activeSceneIndex() ==
                                                       Scenes::kHomeIndex &&
                                                   HomePanel::Instance() != nullptr;
                                          }))
      << "the start-up chain did not reach Home; scene " << engine.scenes().activeSceneIndex();
  EXPECT_EQ(engine.scenes().activeSceneName(), "Home");
  EXPECT_EQ(engine.findNode("Splash"), nullptr) << "the splash belongs to scene 0 only";
  // The services made in scene 0 are the same objects after the load.
  EXPECT_EQ(DataController::Instance(), data);
  EXPECT_NE(engine.findNode(scenes::kServicesNodeName), nullptr);
  EXPECT_NE(APIManager::Instance(), nullptr);
  EXPECT_NE(AudioManager::Instance(), nullptr);
  EXPECT_NE(ErrorManager::Instance(), nullptr);
  // A new device is registered with the starting balance, and the content arrived.
  EXPECT_EQ(data->totalCoin, 1000);
  // The client folder and the server's data are both fresh, so play begins at the first level.
  EXPECT_EQ(data->currentLeagueLevel, 1);
  EXPECT_FALSE(APIManager::Instance()->gameJson().levels_info.empty());
}

// Collects the kit's names, builds the game screen and looks up the clip names held by the audio
// manager and the board. A misspelt clip, or one renamed on one side only, fails here by name.
TEST(Sound, EveryNamedEffectAndBoardClipIsAClipOfTheSoundKit) {
  std::set<std::string> kit;
  for (const auto& recipe : theme::soundKit()) kit.insert(std::string(recipe.name));
  // Declared before the world and the engine, which are given it through base.audio, so it
  // outlives both.
  audio::AudioSystem sound(std::make_unique<audio::NullAudioBackend>());
  scenes::AppServices base;
  base.audio = &sound;
  review::TargetWorld world(base);
  engine::Engine engine;
  ASSERT_TRUE(review::buildTarget("game", engine, world));
  // The singletons below are read only once the target reports ready.
  ASSERT_TRUE(testsupport::runFramesUntil(
      engine, [&] { return review::isTargetReady(engine, nullptr); }, 120));

  AudioManager* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  // Finding these two also shows the list is not empty, so the loop over every effect below cannot
  // pass by having nothing to check.
  for (const char* name : {"Coin", "Complete"}) {
    auto found = std::find_if(audio->audioDatas.begin(), audio->audioDatas.end(),
                              [name](const AudioData& d) { return d.name == name; });
    ASSERT_NE(found, audio->audioDatas.end()) << name;
  }
  for (const AudioData& effect : audio->audioDatas)
    EXPECT_TRUE(kit.count(effect.clip)) << effect.name;
  GameManager* board = GameManager::Instance();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->AudioSource, nullptr) << "the game scene's board plays no sound";
  for (const std::string& clip : board->AudioClip) EXPECT_TRUE(kit.count(clip)) << clip;
}

}  // namespace
}  // namespace verbora::testing
