#pragma once
// How an image is cut for progress bars and radial timers: the fill method
// and where the fill starts. Shared by the widgets (ui::Image) and the
// compositor that draws them. Any thread.

namespace verbora::ui {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where a fill starts. Horizontal: Left/Right; Vertical: Bottom/Top;
// Radial360: Bottom/Right/Top/Left is the starting direction.
enum class FillOrigin { Left, Right, Bottom, Top };

}  // namespace verbora::ui
