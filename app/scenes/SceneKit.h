#pragma once
// Small helpers the scene builders share: placing a node by its centre and
// size in its parent's space, and adding themed panels, tiles and labels.
// Main thread only (they build into the engine's tree).

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <string>

namespace verbora::scenes {

// Anchors the node to its parent's lower-left corner and places its centre
// at `center` with `size` (parent units, y up).
engine::Node& place(engine::Node& node, engine::Vec2 center, engine::Vec2 size);
// A child placed like place().
engine::Node& child(engine::Node& parent, std::string name, engine::Vec2 center, engine::Vec2 size);
// A child stretched over the whole parent.
engine::Node& fill(engine::Node& parent, std::string name);

// A rounded panel with a soft shadow.
ui::Image& addPanel(engine::Node& node, const ui::Color& color, double radius, bool shadow = true);
// A picture (e.g. "icon:coin"), aspect preserved, not a raycast target.
ui::Image& addPicture(engine::Node& node, std::string picture);
// A label in the display font (bold) or the text font.
enum class Font { Display, Text };
ui::Label& addLabel(engine::Node& node, std::string text, double size, const ui::Color& color,
                    Font font = Font::Display);
// The vertical background gradient of every screen, stretched over `node`.
ui::Image& addBackground(engine::Node& node);

}  // namespace verbora::scenes
