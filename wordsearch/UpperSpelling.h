#pragma once
// UpperSpelling: the strip of letter tiles above the grid. It mirrors the
// trail (one tile per trail cell, in order), holds the Lens placeholders of
// the row in view, compares the trail with the targets on release, and flies
// a found word's tiles towards its row.
//
// Touches while a found word flies: the found word's tiles leave the strip at
// once (they move, keeping their place on screen, to a flight layer beside
// it) and finish their flight there; a removed tile likewise leaves at once
// and plays its removal in that layer, without its letter (the strip
// re-centres meanwhile, so a letter kept there would read as one more of
// the trail's). The strip therefore holds exactly the
// live trail and the placeholders, so a trail started during a flight shows
// every letter and its comparison never reads the previous word's numbers.
// Each flight remembers its own row and colours, so two words found in quick
// succession each colour their own row, and the end of one flight clears
// only its own tiles.
//
// The strip's node is where tiles are laid out (give it a HorizontalStack);
// the flight layer is created as its sibling. One per game scene, reachable
// as Instance() (first created); main thread only.

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/sched/Task.h"
#include "engine/ui/Color.h"

#include <string>
#include <vector>

namespace verbora {

class GameManager;
class SetSelectSpelling;

class UpperSpelling : public engine::Component {
 public:
  static constexpr double kFocusWaitSeconds = 0.5;
  static constexpr double kFlightSeconds = 0.4;
  static constexpr const char* kFlightLayerName = "SpellingFlight";

  // The first strip created, or null; cleared when it is destroyed.
  static UpperSpelling* Instance();

  // ---- Scene-set -----------------------------------------------------------
  engine::Template SpellingPre;  // a tile
  engine::NodeHandle GetSpelingGrid;
  engine::NodeHandle HintParent;
  // World height to which a found word's tiles fly.
  engine::Vec2 EffectBoxPosition;
  engine::ComponentHandle<GameManager> board;

  // Target keys, one per hint row in carousel order ("7 8 13").
  std::vector<std::string> spellingList;

  // Collects the targets from the board's rows; the board calls it once its
  // rows exist.
  void collectTargets();

  // Appends a tile labelled `word` with `number`; with `CheckLenceBtn` it is
  // an empty-named Lens placeholder.
  void spellGrid(const std::string& word, bool CheckLenceBtn, const std::string& number);
  // The trail's newest cell (at 0-based position `position`) reaches the strip.
  void addTracedLetter(int position, const std::string& letter, const std::string& number);
  // Compares the trail with the targets; on a match records progress, starts
  // the found-word flight and returns true.
  bool CheckSpeeling(const ui::Color& colour);
  // The comparison key of the tiles now in the strip.
  std::string currentKey() const;
  // Destroys every tile in the strip.
  void clearAllChild();
  // The same, and releases the board's found-word lock.
  void ClearChild();
  // Appends one Lens placeholder per entry, labelled with it.
  void ReSpawnCellGenrate(const std::vector<std::string>& letters);
  // Sets the label of the tile at `position` (ignored out of range).
  void SetSpelling(int position, const std::string& letter);
  // Fills the first `count` tiles from the word in view.
  void SetSpellingForLence(int count);
  // Removes the tiles from position `from` on (the trail was cut back).
  void removeFrom(int from);
  // Destroys the placeholders that no traced letter filled.
  void destroyEmptyPlaceholders();

  // Live tiles in strip order; valid until the strip next changes.
  std::vector<SetSelectSpelling*> tiles() const;
  int tileCount() const;
  // Number of found-word flights still running.
  int flightsInProgress() const { return m_flights; }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  engine::Node& flightLayer();
  engine::Task foundWordSequence(int row, int paletteIndex, ui::Color colour,
                                 std::vector<engine::NodeHandle> flying);
  void detachToFlightLayer(engine::Node& tile);

  engine::NodeHandle m_flightLayer;
  int m_flights = 0;
};

}  // namespace verbora
