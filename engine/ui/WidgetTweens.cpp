/*
 * Builds the tweens that animate a visual's colour or an image's fill amount. Each factory hands a
 * track to the engine's tween system under the id of the widget's node. A track reads its start
 * value in begin and writes blended values in apply, reaching the widget through a handle so that
 * it can outlive it.
 */
#include "engine/ui/WidgetTweens.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Visual.h"

#include <memory>

namespace verbora::engine::tween {

namespace {

// Tweens a visual's colour between the colour at the start and `end`; the
// mask says which channels move (a fade moves only alpha).
class ColorTrack : public TweenTrack {
 public:
  ColorTrack(ui::Visual& visual, ui::Color end, bool alphaOnly)
      : m_visual(visual.handleAs<ui::Visual>()), m_end(end), m_alphaOnly(alphaOnly) {}
  void begin() override {
    if (auto* v = m_visual.get()) m_start = v->color();
  }
  void apply(double eased, double) override {
    auto* v = m_visual.get();
    if (!v) return;
    ui::Color c = ui::lerp(m_start, m_end, eased);
    // The other channels are taken from the visual as it is now, so a colour set during a fade
    // keeps its red, green and blue.
    if (m_alphaOnly) c = v->color().withAlpha(c.a);
    v->setColor(c);
  }
  bool isTargetAlive() const override { return static_cast<bool>(m_visual); }

 private:
  ComponentHandle<ui::Visual> m_visual;
  ui::Color m_start;
  ui::Color m_end;
  bool m_alphaOnly;
};

// Blends linearly from the fill found at begin: from 0.2 to 1.0, an eased value of 0.5 sets 0.6.
class FillTrack : public TweenTrack {
 public:
  FillTrack(ui::Image& image, double end) : m_image(image.handleAs<ui::Image>()), m_end(end) {}
  void begin() override {
    if (auto* i = m_image.get()) m_start = i->fillAmount();
  }
  void apply(double eased, double) override {
    if (auto* i = m_image.get()) i->setFillAmount(m_start + (m_end - m_start) * eased);
  }
  bool isTargetAlive() const override { return static_cast<bool>(m_image); }

 private:
  ComponentHandle<ui::Image> m_image;
  double m_start = 0;
  double m_end;
};

}  // namespace

Tween fade(ui::Visual& visual, double alpha, double duration) {
  // Only the alpha of this end colour counts, because the track is created with alphaOnly set.
  ui::Color end = visual.color().withAlpha(static_cast<float>(alpha));
  return visual.engine().tweens().start(visual.node().id(), duration,
                                        std::make_unique<ColorTrack>(visual, end, true));
}

Tween color(ui::Visual& visual, const ui::Color& target, double duration) {
  return visual.engine().tweens().start(visual.node().id(), duration,
                                        std::make_unique<ColorTrack>(visual, target, false));
}

Tween fillAmount(ui::Image& image, double target, double duration) {
  return image.engine().tweens().start(image.node().id(), duration,
                                       std::make_unique<FillTrack>(image, target));
}

}  // namespace verbora::engine::tween
