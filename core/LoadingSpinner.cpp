/*
 * Keeps the exact angle apart from the shown one, so fractions of a tick add up across frames.
 */
#include "core/LoadingSpinner.h"

#include "core/ErrorManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

#include <cmath>

namespace verbora {

void LoadingSpinner::update() {
  if (ErrorManager* errors = ErrorManager::Instance(); errors && errors->isShown()) return;
  if (!m_started) {
    m_angle = node().rotation();
    m_started = true;
  }
  m_angle += engine().clock().deltaTime() * spped;
  // With stepDegrees 30, an angle of 65 shows as 60.
  const double shown = stepDegrees > 0 ? std::floor(m_angle / stepDegrees) * stepDegrees : m_angle;
  if (shown != node().rotation()) node().setRotation(shown);
}

}  // namespace verbora
