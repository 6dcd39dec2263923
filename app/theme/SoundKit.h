#pragma once
// The game's sound clips, as recipes for the synthesiser. The build runs
// verbora-synth, which renders every recipe to <assets>/audio/NAME.wav, so
// the game ships no recorded audio and nothing is silent.
//
// Clip names: "click", "coin", "correct_word", "wrong_word", "extra_word",
// "level_complete", "coins_short" and the music loop "music_calm".

#include "engine/audio/Synth.h"

#include <string_view>
#include <vector>

namespace verbora::theme {

struct ClipRecipe {
  std::string_view name;
  audio::Samples (*render)();
};

// Every clip of the game, in a fixed order.
const std::vector<ClipRecipe>& soundKit();

}  // namespace verbora::theme
