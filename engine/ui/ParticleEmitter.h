#pragma once
// ParticleEmitter: a simple particle system whose live particles the
// renderer draws as soft dots (or the picture, if set) at their positions.
//
// The emitter simulates in its update: it spawns `emissionRate` particles per
// second while playing (plus bursts), moves them by velocity and gravity and
// retires them at the end of their lifetime. Positions are in the node's
// local units. version() moves only when settings change; particles change
// every frame and are read directly. Main thread only.

#include "engine/core/Geometry.h"
#include "engine/ui/Visual.h"

#include <random>
#include <string>
#include <vector>

namespace verbora::ui {

struct ParticleSettings {
  double emissionRate = 20.0;  // particles per second while playing
  int burstCount = 0;          // particles emitted at once on play()
  double lifetime = 1.0;       // seconds
  double speedMin = 100.0;     // units per second
  double speedMax = 300.0;
  double direction = 90.0;  // mean emission direction, degrees CCW from +x
  double spread = 360.0;    // full cone angle in degrees
  double startSize = 16.0;  // diameter in units
  double endSize = 0.0;
  Color startColor = Color::white();
  Color endColor = Color::white().withAlpha(0.0f);
  engine::Vec2 gravity{0, -400};  // units per second squared
  double emitRadius = 0.0;        // spawn within this distance of the pivot
  bool looping = true;            // keeps emitting until stop(); else stops after `duration`
  double duration = 1.0;
  std::size_t maxParticles = 500;
  friend bool operator==(const ParticleSettings&, const ParticleSettings&) = default;
};

struct Particle {
  engine::Vec2 position;
  engine::Vec2 velocity;
  double age = 0.0;
  double lifetime = 1.0;
  double size = 0.0;
  Color color;
};

class ParticleEmitter : public Visual {
 public:
  ParticleEmitter();

  const ParticleSettings& settings() const { return m_settings; }
  void setSettings(const ParticleSettings& settings);
  const std::string& picture() const { return m_picture; }
  void setPicture(std::string name);

  // Starts emitting (and emits the burst).
  void play();
  // Stops emitting; live particles finish their lives unless `clearLive`.
  void stop(bool clearLive = false);
  bool isPlaying() const { return m_playing; }
  // Spawns `count` particles now.
  void emit(int count);
  // Removes every live particle.
  void clear() { m_particles.clear(); }
  // Seeds the generator for repeatable tests.
  void setSeed(unsigned seed) { m_random.seed(seed); }

  // Live particles, valid until the next update.
  const std::vector<Particle>& particles() const { return m_particles; }
  // Whether the emitter starts playing when enabled.
  bool playOnEnable() const { return m_playOnEnable; }
  void setPlayOnEnable(bool play) { m_playOnEnable = play; }

 protected:
  void onEnable() override;
  void update() override;

 private:
  void spawnOne();

  ParticleSettings m_settings;
  std::string m_picture;
  std::vector<Particle> m_particles;
  std::mt19937 m_random{12345};
  bool m_playing = false;
  bool m_playOnEnable = false;
  double m_emitDebt = 0.0;
  double m_playTime = 0.0;
};

}  // namespace verbora::ui
