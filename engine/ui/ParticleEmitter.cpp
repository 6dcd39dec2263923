/*
 * Simulates particles on the CPU: play() resets the emission state and fires the burst, and
 * update() then ages, moves and retires the live ones before spawning new ones. Every spawn goes
 * through emit(), which enforces the particle cap. Stopping ends emission alone, so update() keeps
 * running the particles already alive.
 */
#include "engine/ui/ParticleEmitter.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace verbora::ui {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

ParticleEmitter::ParticleEmitter() {
  setFrameCalls(FrameCalls::UpdateOnly);
  setRaycastTarget(false);
}

void ParticleEmitter::setSettings(const ParticleSettings& settings) {
  if (settings == m_settings) return;
  m_settings = settings;
  bumpVersion();
}

void ParticleEmitter::setPicture(std::string name) {
  if (name == m_picture) return;
  m_picture = std::move(name);
  bumpVersion();
}

void ParticleEmitter::play() {
  m_playing = true;
  m_playTime = 0;
  m_emitDebt = 0;
  // Particles left from an earlier run stay and count towards the cap, so the burst may come out
  // smaller.
  emit(m_settings.burstCount);
}

void ParticleEmitter::stop(bool clearLive) {
  m_playing = false;
  if (clearLive) m_particles.clear();
}

void ParticleEmitter::emit(int count) {
  for (int i = 0; i < count && m_particles.size() < m_settings.maxParticles; ++i) spawnOne();
}

void ParticleEmitter::spawnOne() {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const ParticleSettings& s = m_settings;
  // With direction 90 and spread 360, a draw of 0.25 gives 90 - 90 = 0 degrees. The draws run in a
  // fixed order, so reordering them changes what a given seed produces.
  double angle = (s.direction + (unit(m_random) - 0.5) * s.spread) * kPi / 180.0;
  double speed = s.speedMin + (s.speedMax - s.speedMin) * unit(m_random);
  // The square root spreads spawns evenly over the disc: a quarter of its area lies within half
  // the radius, and a draw of 0.25 gives just that half.
  double r = s.emitRadius * std::sqrt(unit(m_random));
  double a = unit(m_random) * 2 * kPi;
  Particle p;
  p.position = {r * std::cos(a), r * std::sin(a)};
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  // The floor keeps age / lifetime in update() from dividing by zero.
  p.lifetime = std::max(1e-3, s.lifetime);
  p.size = s.startSize;
  p.color = s.startColor;
  m_particles.push_back(p);
}

void ParticleEmitter::onEnable() {
  if (m_playOnEnable) play();
}

void ParticleEmitter::update() {
  double dt = engine().clock().deltaTime();
  if (dt <= 0) return;
  const ParticleSettings& s = m_settings;
  for (Particle& p : m_particles) {
    p.age += dt;
    p.velocity += s.gravity * dt;
    p.position += p.velocity * dt;
    double t = std::min(1.0, p.age / p.lifetime);
    // Size and colour are derived from the current settings, so new settings also restyle live
    // particles, while their lifetime and launch velocity stay as spawned.
    p.size = s.startSize + (s.endSize - s.startSize) * t;
    p.color = lerp(s.startColor, s.endColor, t);
  }
  std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!m_playing) return;
  m_playTime += dt;
  if (!s.looping && m_playTime >= s.duration) {
    m_playing = false;
    return;
  }
  // Carries the fraction between frames. At 20 per second and 0.016 s, each frame adds 0.32; the
  // fourth reaches 1.28, spawns one and keeps 0.28.
  m_emitDebt += s.emissionRate * dt;
  int whole = static_cast<int>(m_emitDebt);
  m_emitDebt -= whole;
  emit(whole);
}

}  // namespace verbora::ui
