#pragma once
// CrosswordHost: what the crossword controller needs from the game screen
// that hosts it, as plain hooks, so the module does not depend on the word
// search. The app layer fills it when it builds the panel; an empty hook is
// skipped (a sound hook falls back to AudioManager). Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace verbora::Tessarel {

struct CrosswordHost {
  // 2 s after the last word: the game screen's level-complete panel
  // (GameActivityManager::showLevelComplete), which pays the reward.
  std::function<void()> showLevelComplete;
  // At completion: the words the dictionary look-up offers.
  std::function<void(const std::vector<std::string>&)> setDictionaryWords;
  // A named effect ("CorrectWord", "ExtraWord", "WrongWord", "Complete");
  // AudioManager::onPlaySound when empty.
  std::function<void(const std::string&)> playSound;
  // The button click; AudioManager::onBtnClick when empty.
  std::function<void()> playClick;
};

}  // namespace verbora::Tessarel
