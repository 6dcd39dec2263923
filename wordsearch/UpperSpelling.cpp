/*
 * Builds the strip of letters for the word being traced and recognises when it spells a hint row's
 * word. Each tile carries a cell number; the numbers joined in strip order form a key that is
 * looked up among the rows' keys, so collectTargets() must run once the rows exist and before
 * CheckSpeeling(). On a match the tiles move to a separate layer and a coroutine flies them off,
 * which frees the strip for the next word. Lens placeholders share the strip with traced letters
 * and count towards the key only once filled.
 */
#include "wordsearch/UpperSpelling.h"

#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ScrollSnap.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"
#include "wordsearch/Letters.h"
#include "wordsearch/SetSelectSpelling.h"

#include <algorithm>

namespace verbora {

using engine::Node;

namespace {
UpperSpelling* g_instance = nullptr;

// "7,8,13" -> "7 8 13".
std::string targetKey(const std::string& numberSet) {
  std::string key = numberSet;
  std::replace(key.begin(), key.end(), ',', ' ');
  return key;
}
}  // namespace

UpperSpelling* UpperSpelling::Instance() { return g_instance; }

void UpperSpelling::awake() {
  if (!g_instance) g_instance = this;
}

void UpperSpelling::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void UpperSpelling::collectTargets() {
  spellingList.clear();
  GameManager* game = board.get();
  if (!game) return;
  for (int i = 0; i < game->hintRowCount(); ++i) {
    HintScript* row = game->hintRow(i);
    // A missing row still adds an entry, because the index in this list is used as the hint row
    // index. An empty entry cannot match, as CheckSpeeling() refuses an empty key.
    spellingList.push_back(row ? targetKey(row->numberSet) : std::string());
  }
}

// Returns a snapshot, so callers may move or destroy tiles while looping over it. Positions used
// elsewhere in this class index this list, not the node's children, since hidden and dying
// children are left out.
std::vector<SetSelectSpelling*> UpperSpelling::tiles() const {
  std::vector<SetSelectSpelling*> out;
  const Node& strip = node();
  out.reserve(strip.childCount());
  for (std::size_t i = 0; i < strip.childCount(); ++i) {
    Node& child = strip.child(i);
    if (!child.activeSelf() || child.isDestroying()) continue;
    if (auto* tile = child.getComponent<SetSelectSpelling>()) out.push_back(tile);
  }
  return out;
}

int UpperSpelling::tileCount() const { return static_cast<int>(tiles().size()); }

// Created on first use and again if the node has gone. It is normally a sibling of the strip, so
// tiles moved into it are no longer counted by tiles().
Node& UpperSpelling::flightLayer() {
  if (Node* layer = m_flightLayer.get()) return *layer;
  Node* parent = node().parent();
  Node& layer =
      parent ? parent->createChild(kFlightLayerName) : node().createChild(kFlightLayerName);
  layer.stretchToParent();
  m_flightLayer = layer.handle();
  return layer;
}

void UpperSpelling::detachToFlightLayer(Node& tile) {
  tile.setParent(flightLayer(), engine::KeepWorld::Yes);
}

void UpperSpelling::spellGrid(const std::string& word, bool CheckLenceBtn,
                              const std::string& number) {
  Node& tileNode = SpellingPre.instantiate(node(), word);
  SetSelectSpelling* tile = tileNode.getComponent<SetSelectSpelling>();
  if (!tile) tile = &tileNode.addComponent<SetSelectSpelling>();
  tile->initialise();
  tile->setLabel(word);
  tile->WordNumber = number;
  // A placeholder shows its letter but has no name or number. The empty name marks it as unfilled
  // until fill() sets both.
  if (CheckLenceBtn) {
    tileNode.setTag(SetSelectSpelling::kLensTag);
    tileNode.setName("");
    tile->WordNumber.clear();
  }
}

// With three empty placeholders, position 0 fills the first, while position 3 lies past the end
// and appends a new tile. A position held by an ordinary traced tile is left as it is.
void UpperSpelling::addTracedLetter(int position, const std::string& letter,
                                    const std::string& number) {
  std::vector<SetSelectSpelling*> current = tiles();
  if (position < 0) return;
  if (static_cast<std::size_t>(position) >= current.size()) {
    spellGrid(letter, false, number);
    return;
  }
  SetSelectSpelling* tile = current[static_cast<std::size_t>(position)];
  if (tile->isLensPlaceholder()) tile->fill(letter, number);
}

// Unfilled placeholders add only separators, and those at the end are trimmed: numbers 7, 8,
// empty, empty give "7 8" plus two spaces, then "7 8". A gap in the middle keeps its extra space,
// so such a key does not equal a target built from consecutive numbers.
std::string UpperSpelling::currentKey() const {
  std::string key;
  std::vector<SetSelectSpelling*> current = tiles();
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (i > 0) key += ' ';
    key += current[i]->WordNumber;
  }
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

bool UpperSpelling::CheckSpeeling(const ui::Color& colour) {
  const std::string key = currentKey();
  auto found = std::find(spellingList.begin(), spellingList.end(), key);
  if (key.empty() || found == spellingList.end()) return false;
  const int row = static_cast<int>(found - spellingList.begin());
  GameManager* game = board.get();
  DataController* data = DataController::Instance();
  if (game && data && data->gamemode == GameMode::Tournament) {
    game->tutorialOnMatch(row);
    game->appendSaveData(row);
  }
  // The found word leaves the strip at once (see the type comment); the
  // placeholders no traced letter reached are not part of it.
  destroyEmptyPlaceholders();
  std::vector<engine::NodeHandle> flying;
  for (SetSelectSpelling* tile : tiles()) {
    tile->wordcorrect = true;
    // Handles are kept instead of pointers because the nodes may be destroyed while the sequence
    // waits.
    flying.push_back(tile->node().handle());
    detachToFlightLayer(tile->node());
  }
  // The palette position is taken now and passed along, since the board's current colour may
  // change before the row is filled in.
  const int palette = game ? game->CurrentColorNumber : 0;
  startTask(foundWordSequence(row, palette, colour, std::move(flying)));
  return true;
}

// The parameters are taken by value so that they live in the coroutine across its waits. After
// each wait the board and the tiles are looked up again through their handles, as either may be
// gone by then.
engine::Task UpperSpelling::foundWordSequence(int row, int paletteIndex, ui::Color colour,
                                              std::vector<engine::NodeHandle> flying) {
  // Counts overlapping flights: a second word may be found while the first is still moving, and
  // only the last one to finish releases the panel lock.
  ++m_flights;
  if (GameManager* game = board.get()) {
    game->FocusHintNumber = row;
    if (game->SimpleScroll) game->SimpleScroll->goToPanel(row);
  }
  co_await wait(kFocusWaitSeconds);
  for (engine::NodeHandle& handle : flying) {
    Node* tileNode = handle.get();
    if (!tileNode) continue;
    auto* tile = tileNode->getComponent<SetSelectSpelling>();
    // The animator is switched off so that it cannot play over the fade and the move started next.
    if (tile && tile->animator) tile->animator->setEnabled(false);
    if (tile) tile->FadeEffect(colour, {}, {});
    engine::Vec2 target = tileNode->worldPosition();
    // Only the height changes, so the letters keep their spacing as they fly.
    target.y = EffectBoxPosition.y;
    engine::tween::move(*tileNode, target, kFlightSeconds);
  }
  co_await wait(SetSelectSpelling::kLetterWhiteSeconds);
  if (GameManager* game = board.get()) game->ShowHintChildBox(row, paletteIndex);
  for (engine::NodeHandle& handle : flying) {
    if (Node* tileNode = handle.get()) tileNode->destroy();
  }
  --m_flights;
  if (m_flights == 0) {
    if (GameManager* game = board.get()) game->OnPanelCenterLock = false;
  }
}

void UpperSpelling::clearAllChild() {
  Node& strip = node();
  // Hidden first, so that tiles() stops counting them even if their destruction is not finished
  // yet.
  for (std::size_t i = 0; i < strip.childCount(); ++i) strip.child(i).setActive(false);
  strip.destroyChildren();
}

void UpperSpelling::ClearChild() {
  clearAllChild();
  if (m_flights > 0) return;  // a running flight releases the lock when it lands
  if (GameManager* game = board.get()) game->OnPanelCenterLock = false;
}

// Adds one placeholder per entry after whatever is already in the strip; it does not clear the
// strip first.
void UpperSpelling::ReSpawnCellGenrate(const std::vector<std::string>& letters) {
  for (const std::string& letter : letters) spellGrid(letter, true, "");
}

// Changes the shown letter only. The tile's name and number stay as they are, so a revealed letter
// neither counts as traced nor enters the key.
void UpperSpelling::SetSpelling(int position, const std::string& letter) {
  std::vector<SetSelectSpelling*> current = tiles();
  if (position < 0 || static_cast<std::size_t>(position) >= current.size()) return;
  current[static_cast<std::size_t>(position)]->setLabel(letter);
}

void UpperSpelling::SetSpellingForLence(int count) {
  GameManager* game = board.get();
  HintScript* row = game ? game->currentHintRow() : nullptr;
  if (!row) return;
  const std::vector<std::string>& letters = row->letters();
  if (row->LensWordStore.size() < letters.size()) row->LensWordStore.resize(letters.size());
  for (int i = 0; i < count && static_cast<std::size_t>(i) < letters.size(); ++i) {
    SetSpelling(i, letters[static_cast<std::size_t>(i)]);
    row->LensWordStore[static_cast<std::size_t>(i)] = letters[static_cast<std::size_t>(i)];
  }
  // Lens's own front counter moves past what the other power-ups revealed,
  // once per letter, never beyond them.
  row->LensFrontCount =
      std::max(row->LensFrontCount, std::min(count, static_cast<int>(letters.size())));
  // Looks at the whole store, not just the first `count` letters, so letters stored earlier also
  // help to complete the hint.
  bool everyLetter = std::all_of(row->LensWordStore.begin(), row->LensWordStore.end(),
                                 [](const std::string& s) { return !s.empty(); });
  if (everyLetter) row->hintcomplate = true;
}

// Keeps the tiles before `from`; a negative value clears from the start. With four traced tiles, 2
// leaves the first two, and tileCount() reports 2 right away. Placeholders stay in the strip,
// emptied.
void UpperSpelling::removeFrom(int from) {
  std::vector<SetSelectSpelling*> current = tiles();
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < current.size(); ++i) {
    SetSelectSpelling* tile = current[i];
    // A tile that goes away leaves the strip now, so the next traced letter
    // takes its place at once instead of finding it still animating there.
    // Its letter goes with it at once: the strip re-centres on what is left
    // while the tile shrinks where it stood, so a letter kept during the
    // shrink reads as part of the trail ("D U P S" cut back to P and traced
    // on to S read "D U P S S"). Only the empty face plays the removal.
    if (!tile->isLensPlaceholder() && tile->node().activeSelf()) {
      detachToFlightLayer(tile->node());
      tile->setLabel("");
    }
    // Comes after the move because a tile without the removal animation is destroyed in this very
    // call.
    tile->RemoveEffect();
  }
}

void UpperSpelling::destroyEmptyPlaceholders() {
  for (SetSelectSpelling* tile : tiles()) {
    // The empty name is the sign of an unfilled placeholder. Hiding it before destroying it keeps
    // it out of the tiles() call that follows in CheckSpeeling().
    if (tile->node().name().empty()) {
      tile->node().setActive(false);
      tile->node().destroy();
    }
  }
}

}  // namespace verbora
