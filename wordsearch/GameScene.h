#pragma once
// The game scene, built in a GameSceneLook: the scrolling background, the
// word-search board (DefaultBoard), the crossword's container (the
// crossword panel, for a bonus level), the top bar (leave, coins,
// dictionary, fortune wheel), the background retry message, the leave
// confirmation, the level-complete panel with its ranking, the league-finish
// panel and the tutorial hand. The app registers it as scene 2 with its
// themed look. Main thread only; everything built belongs to `root`.

#include "crossword/CrosswordPanel.h"
#include "engine/core/Handle.h"
#include "wordsearch/DefaultBoard.h"
#include "wordsearch/GameSceneLook.h"

namespace verbora::engine {
class Node;
}
namespace verbora::io {
class Prefs;
}

namespace verbora {

class GameActivityManager;
class LeagueFinish;
class LevelComplete;
class TutorialAnimation;

// The main components of a built game scene.
struct GameScene {
  engine::ComponentHandle<GameActivityManager> activity;
  engine::ComponentHandle<LevelComplete> levelComplete;
  engine::ComponentHandle<LeagueFinish> leagueFinish;
  engine::ComponentHandle<TutorialAnimation> tutorial;
  DefaultBoard board;
  // Built only when the scene opens for a crossword (a bonus level).
  Tessarel::CrosswordPanel crossword;
};

// Builds the whole game scene under `root` (normally the engine's canvas),
// keeping stored settings in `prefs`, which must outlive the scene.
GameScene buildGameScene(engine::Node& root, io::Prefs& prefs, const GameSceneLook& look);
GameScene buildGameScene(engine::Node& root, io::Prefs& prefs);  // the plain look
GameScene buildGameScene(engine::Node& root);                    // the process-wide settings

}  // namespace verbora
