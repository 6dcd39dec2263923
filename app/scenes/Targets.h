#pragma once
// The scenes and fixtures the program can show or snapshot by name:
// "board" (the fixture word-search board), "board_play" (the same with a
// found word and a trail in progress) and "theme" (the art-kit sheet).

#include "app/scenes/SoundBridge.h"

#include <string>
#include <string_view>
#include <vector>

namespace verbora::engine {
class Engine;
}

namespace verbora::scenes {

// The target names, for usage texts.
const std::vector<std::string>& targetNames();
// Builds target `name` into `engine`; false when there is no such target.
bool buildTarget(std::string_view name, engine::Engine& engine, const AppServices& services);

}  // namespace verbora::scenes
