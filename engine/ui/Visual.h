#pragma once
// Visual: the base of every component the renderer draws (Image, Label,
// Polyline, ParticleEmitter). It carries a colour, the raycastTarget flag and
// a version number that rises on every visual change, so the renderer can
// cache a rasterised texture per visual and redraw it only when the version
// moves. Moving, scaling, rotating and node-alpha changes do not bump it:
// those are applied when the texture is composited.
//
// Visuals receive no update/lateUpdate calls (except ParticleEmitter).
// Main thread only.

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

#include <cstdint>

namespace verbora::ui {

class Visual : public engine::Component {
 public:
  Visual();

  // Rises on every change of what the visual looks like.
  std::uint64_t version() const { return m_version; }

  const Color& color() const { return m_color; }
  void setColor(const Color& color);
  // Only the alpha of the colour (a fade).
  void setAlpha(float alpha);

  // Whether pointer hits stop on this visual's node.
  bool raycastTarget() const { return m_raycastTarget; }
  void setRaycastTarget(bool target) { m_raycastTarget = target; }
  bool isRaycastTarget() const override { return m_raycastTarget; }

 protected:
  // Call after changing anything that alters the look.
  void bumpVersion() { ++m_version; }

 private:
  Color m_color;
  bool m_raycastTarget = true;
  std::uint64_t m_version = 1;
};

}  // namespace verbora::ui
