#pragma once
// GameActivityPort: what the word-search board needs from the game screen
// that hosts it. The game screen (GameActivityManager) implements the port
// and registers itself while it lives; with none registered the board
// finishes its own steps and simply has no one to hand the level over to.
//
// The board calls showLevelComplete() once per finished level (after its
// finish animation, or 2 s after a skip) and the tutorial hooks of levels 1
// and 2 as the player presses, releases and finds words. Main thread only.

namespace verbora {

class GameActivityPort {
 public:
  virtual ~GameActivityPort() = default;

  // The level is complete: lead the player to the result screen.
  virtual void showLevelComplete() = 0;

  // Tutorial hand of levels 1 and 2 (defaults do nothing).
  // A press on a cell hides the hand.
  virtual void hideTutorialHand() {}
  // Plays the level-1 hand with `clip` (0 = first hint).
  virtual void PlayHandAnimation(int clip) { (void)clip; }
  // Plays the level-2 hand with `clip`.
  virtual void PLayerAniClip(int clip) { (void)clip; }
  // A word was found on level 1 / level 2 (the tutorial's isAnimation1/2).
  virtual void markTutorialWordFound(int level) { (void)level; }

  // The registered port, or null.
  static GameActivityPort* instance();
  // Registers `port` unless one is registered already; returns whether it is.
  static bool registerInstance(GameActivityPort* port);
  // Clears the registration if `port` is the registered one.
  static void unregisterInstance(GameActivityPort* port);
};

}  // namespace verbora
