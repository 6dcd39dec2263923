#pragma once
// How the ranking looks: its rows (used by the ranking tab and the
// level-complete screen alike) and the ranking tab's league header and
// podium. The defaults are the plain look; the app passes its themed one.
// Values only.

#include "engine/ui/SceneKit.h"

#include <optional>

namespace verbora {

struct RankRowLook {
  // Rank, name and points; the row's tint is set per row as it is filled.
  ui::TextLook text{.size = 40, .color = ui::Color::white(), .bold = false};
  ui::ShapeStyle tint{.cornerRadius = 24};
};

struct RankingLook {
  RankRowLook row;
  // The league header's title, dates and caption, and its level bar with an
  // optional track behind it.
  ui::TextLook headerText{.size = 40, .color = ui::Color::white(), .bold = false};
  ui::PanelLook levelBar{.color = ui::Color::fromHex(0x4caf50), .raycastTarget = true};
  std::optional<ui::PanelLook> levelBarTrack;
  // Podium spots as narrow cards (medal and avatar above name and points)
  // instead of the list row's line.
  bool stackedPodium = false;
};

}  // namespace verbora
