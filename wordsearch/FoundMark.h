#pragma once
// The found-word mark: a small number in a corner of each cell of a found
// word and of its hint row, the word's place in the found order
// (1 for the first word found). Two words never share it, so found words
// are told apart without their colour, as colour-blind players need. The
// mark is a child label named kFoundMarkName, made on first use. Main
// thread only.

#include "engine/ui/Color.h"

#include <string_view>

namespace verbora::engine {
class Node;
}

namespace verbora {

inline constexpr std::string_view kFoundMarkName = "FoundMark";

// Shows `number` in `host`'s top-right corner (top-left with
// Corner::TopLeft, clear of a row's buttons) in `colour`, `size` units high.
enum class Corner { TopRight, TopLeft };
void showFoundMark(engine::Node& host, int number, const ui::Color& colour, double size,
                   Corner corner = Corner::TopRight);
// The number `host` shows, or 0 when it has no mark.
int foundMarkOf(const engine::Node& host);

}  // namespace verbora
