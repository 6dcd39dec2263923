#pragma once
// Tweens of widget properties: fades and colours of images, labels and
// polylines, and an image's fill amount. Owned by the widget's node (they
// stop silently when it is destroyed; tween::kill(node) kills them). Start
// values are read when the tween starts. Main thread only.

#include "engine/tween/Tween.h"
#include "engine/ui/Color.h"

namespace verbora::ui {
class Visual;
class Image;
}  // namespace verbora::ui

namespace verbora::engine::tween {

// Fades the visual's colour alpha to `alpha`.
Tween fade(ui::Visual& visual, double alpha, double duration);
// Changes the visual's colour (all four channels) to `target`.
Tween color(ui::Visual& visual, const ui::Color& target, double duration);
// Changes the image's fill amount to `target`.
Tween fillAmount(ui::Image& image, double target, double duration);

}  // namespace verbora::engine::tween
