/*
 * Gives a board its sound source and its four clip names when the services carry audio, and
 * otherwise leaves the board as it was.
 */
#include "app/scenes/BoardSound.h"

#include "app/scenes/AppServices.h"
#include "core/AudioSourcePlayer.h"
#include "wordsearch/GameManager.h"

#include <memory>

namespace verbora::scenes {

void routeBoardSound(GameManager& game, const AppServices& services) {
  if (!services.audio) return;
  game.AudioSource = std::make_shared<AudioSourcePlayer>(*services.audio, "", false);
  game.AudioClip = {"correct_word", "level_complete", "click", "coins_short"};
}

}  // namespace verbora::scenes
