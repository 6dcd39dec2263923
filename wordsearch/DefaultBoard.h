#pragma once
// A complete word-search board: the grid, the hint carousel, the
// strip, the power-up buttons with their counts and price tags, the
// coins-short prompt, the stop area, touch and finish particles, and the
// found-word palette, all wired to one GameManager and one UpperSpelling.
//
// Every node gets its look as it is built, from a BoardLook: tests and
// tools use the plain default, the app passes its themed one. The board
// lives under `parent` and is owned by the tree like any other nodes.
// Main thread only.

#include "engine/core/Handle.h"
#include "wordsearch/BoardLook.h"

namespace verbora::io {
class Prefs;
}
namespace verbora::engine {
class Node;
}

namespace verbora {

class GameManager;
class UpperSpelling;

struct DefaultBoard {
  engine::ComponentHandle<GameManager> game;
  engine::ComponentHandle<UpperSpelling> strip;
  engine::NodeHandle root;
  engine::NodeHandle grid;
  engine::NodeHandle carousel;
  engine::NodeHandle prompt;
};

// Coins the prompt's advertisement button grants.
inline constexpr int kDefaultWatchAdsCoins = 100;

// Builds the board under `parent`; the board keeps its settings in `prefs`
// (the process-wide settings when null), which must outlive it.
DefaultBoard buildDefaultBoard(engine::Node& parent, const BoardLook& look,
                               io::Prefs* prefs = nullptr);
// The same in the plain look.
DefaultBoard buildDefaultBoard(engine::Node& parent, io::Prefs* prefs = nullptr);

}  // namespace verbora
