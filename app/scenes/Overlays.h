#pragma once
// The overlays the long-lived services raise over any scene, in the game's
// look: DataController's loading overlay (dimmer, card, two text lines, bar
// and spinner), its toast and its coins-short banner, and ErrorManager's
// panel (dimmer, sliding box, title, message, close button). Each builder
// creates the nodes under `parent` (the kept services node) and hands them
// to the component as its weak handles. Main thread only.

namespace verbora::engine {
class Node;
}
namespace verbora {
class DataController;
class ErrorManager;
}  // namespace verbora

namespace verbora::scenes {

// Builds the loading overlay, the toast and the coins-short banner for `data`.
void buildDataOverlays(engine::Node& parent, DataController& data);
// Builds the error panel for `errors`.
void buildErrorPanel(engine::Node& parent, ErrorManager& errors);

}  // namespace verbora::scenes
