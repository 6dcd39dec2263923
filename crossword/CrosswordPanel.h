#pragma once
// buildCrosswordPanel: the crossword panel, built in its CrosswordLook —
// the board (grid and list views on one area), the selected-letters strip,
// the letter wheel with its line, the four buttons (hint, multi-hint,
// targeted hint, scramble), the coin label, the extra-word counter and the
// targeted-hint overlay — wired to a GameController that reads the shipped
// catalogue and word list. The app layer calls it inside the game scene's
// crossword container (type_1); the controller opens a level before its
// first frame.
//
// The nodes belong to `parent`'s tree; the returned handles are weak.
// Main thread only.

#include "crossword/CrosswordHost.h"
#include "crossword/CrosswordLook.h"
#include "engine/core/Handle.h"

#include <filesystem>
#include <string>

namespace verbora::engine {
class Node;
}
namespace verbora::io {
class Prefs;
}

namespace verbora::Tessarel {

class GameController;

struct CrosswordPanelOptions {
  // The folder holding "catalogue.json" and the level files it names.
  std::filesystem::path catalogueFolder;
  // The extra-word list (one word per line).
  std::filesystem::path wordListFile;
  // Stored settings for "IsWrongWord"; the process-wide ones when null.
  io::Prefs* prefs = nullptr;
  CrosswordHost host;
  CrosswordLook look;
};

struct CrosswordPanel {
  engine::NodeHandle root;
  engine::ComponentHandle<GameController> controller;
};

// Builds the panel under `parent`, stretched over it. A catalogue or word
// list that cannot be read is logged; the panel then opens no level (or
// judges every word off the board wrong) instead of failing.
CrosswordPanel buildCrosswordPanel(engine::Node& parent, const CrosswordPanelOptions& options);

}  // namespace verbora::Tessarel
